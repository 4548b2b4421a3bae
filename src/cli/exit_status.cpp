// SPDX-License-Identifier: MIT
#include "cli/exit_status.h"

// Turns the way a batch ended into a process status through a switch that names each end it knows.
int ExitStatus(BatchEnd end)
{
    switch (end) {
    case BatchEnd::Played:
    case BatchEnd::Stopped: return 0;
    case BatchEnd::AnotherPlayer:
    case BatchEnd::DisplayGone:
    case BatchEnd::NoGameWindow:
    case BatchEnd::GameWindowLost:
    case BatchEnd::NewGameRefused:
    case BatchEnd::LevelNotKept:
    case BatchEnd::GaveUp:
    case BatchEnd::Inconsistency: return 1;
    }
    // Reached only by a value outside the cases.
    return 1;
}
