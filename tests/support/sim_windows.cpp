// SPDX-License-Identifier: MIT
#include "support/sim_windows.h"

#include "sim/sim_desktop.h"

// Stops at the first match in the order OpenWindows gives; later games are ignored.
WndHandle FindGameWindow(SimDesktop& desktop)
{
    for (const WndHandle window : desktop.OpenWindows())
        if (desktop.GameOf(window) != nullptr) return window;
    return 0;
}
