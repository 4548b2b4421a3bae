// SPDX-License-Identifier: MIT
// Looking for a window through a Desktop, as a person would by its title:
// for the tests and the benchmarks that need to know whether a game is open.
#pragma once

#include "platform/desktop.h"

// The first visible window (depth first from the desktop window) titled
// exactly `title` (Windows-1252 bytes), or 0.
WndHandle VisibleWindowTitled(Desktop& desktop, const char* title);
// Whether a visible game window is open, under either of its titles.
bool AnyGameWindow(Desktop& desktop);
