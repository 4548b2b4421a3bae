// SPDX-License-Identifier: MIT
// Finding the window of a process on an X server, and knowing when a window
// manager takes new windows, for the tests and the X11 benchmarks.
#pragma once

#include <sys/types.h>

#include <X11/Xlib.h>

#include <chrono>
#include <optional>

// A top-level window of the given process (found through _NET_WM_PID), or
// None.
Window FindWindowOfProcess(Display* display, pid_t pid);
// Waits at most `bound` for a viewable top-level window of the process:
// the window, or None.
Window WaitForWindowOfProcess(Display* display, pid_t pid, std::chrono::milliseconds bound);

// The state a window manager gave the window in its WM_STATE (NormalState,
// IconicState...), or none when no window manager manages it.
std::optional<long> WmState(Display* display, Window window);

// True once a window manager manages the windows mapped from now on: a
// probe window gets WM_STATE. False when none does within `bound`.
bool WaitForWindowManager(Display* display, std::chrono::milliseconds bound);
