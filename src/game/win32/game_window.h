// SPDX-License-Identifier: MIT
// The stand-in game's Win32 window: a thin front over WinmineGame. It owns
// no fact of the game; it forwards mouse buttons, keys, menu commands and
// the clock to the game, and paints the game's pixel buffer 1:1 into a
// client area of exactly the game's client size.
#pragma once

#include <windows.h>

#include <cstdint>

#include "game/winmine_options.h"

// Creates the window and runs the message loop until the window is closed;
// answers the process's exit code (nonzero when the window cannot be made).
int RunGameWindow(HINSTANCE instance, const WinmineOptions& options, std::uint64_t seed);
