// SPDX-License-Identifier: MIT
// The game window's device context for the length of one reading: fetched
// into the interactor's DC field at construction and released on every way
// out of the reading.
#pragma once

#include "platform/desktop.h"

class WindowDc {
public:
    WindowDc(Desktop& desktop, WndHandle window, DcHandle& field)
        : desktop_(desktop), window_(window), dc_(desktop.GetDC(window))
    {
        field = dc_;
    }
    ~WindowDc()
    {
        if (dc_ != 0) desktop_.ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    // False when the window gave no device context: nothing can be read.
    explicit operator bool() const { return dc_ != 0; }

private:
    Desktop& desktop_;
    WndHandle window_;
    DcHandle dc_;
};
