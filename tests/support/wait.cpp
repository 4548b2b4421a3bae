// SPDX-License-Identifier: MIT
#include "support/wait.h"

#include <thread>

// Asks at least once, even for a zero bound; a slow done() or the last sleep can overrun it.
bool WaitUntil(std::chrono::milliseconds bound, const std::function<bool()>& done, std::chrono::milliseconds poll)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(poll);
    }
    return done();
}
