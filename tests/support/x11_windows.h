// SPDX-License-Identifier: MIT
// Finding the window of a process on an X server, for the tests and the
// X11 benchmarks.
#pragma once

#include <sys/types.h>

#include <X11/Xlib.h>

#include <chrono>

// A top-level window of the given process (found through _NET_WM_PID), or
// None.
Window FindWindowOfProcess(Display* display, pid_t pid);
// Waits at most `bound` for a viewable top-level window of the process:
// the window, or None.
Window WaitForWindowOfProcess(Display* display, pid_t pid, std::chrono::milliseconds bound);
