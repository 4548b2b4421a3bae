// SPDX-License-Identifier: MIT
// Milliseconds of a clock that never goes back (not the time of day, which
// a user or NTP may set): for tick counters, timeouts and game timers.
#pragma once

#include <chrono>
#include <cstdint>

inline std::uint64_t MonotonicMilliseconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}
