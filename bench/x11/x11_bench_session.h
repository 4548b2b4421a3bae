// SPDX-License-Identifier: MIT
// A winmine.exe on an expert board and the X11 desktop connected to it,
// for the benchmark and the screenshot program. Needs DISPLAY.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/x11/x11_desktop.h"

class X11BenchSession {
public:
    // Starts winmine.exe (beside this program) with the given options and
    // waits for its window. Null, with the reason in error, on failure.
    static std::unique_ptr<X11BenchSession> Start(const std::vector<std::string>& gameOptions, std::string& error);
    ~X11BenchSession(); // ends the game
    X11BenchSession(const X11BenchSession&) = delete;
    X11BenchSession& operator=(const X11BenchSession&) = delete;

    X11Desktop& desktop() { return *desktop_; }
    WndHandle window() const { return window_; }
    // One bare round trip on a connection of our own (XGetInputFocus).
    void RoundTrip();
    // InvalidateRect + UpdateWindow, as every reading does first.
    bool Repaint();
    // A left or right click at a square's centre.
    bool Click(int column, int row, bool right);

private:
    X11BenchSession() = default;

    std::unique_ptr<X11Desktop> desktop_;
    struct _XDisplay* display_ = nullptr; // our own connection for round trips
    pid_t game_ = -1;
    WndHandle window_ = 0;
};
