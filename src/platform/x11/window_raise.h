// SPDX-License-Identifier: MIT
// Bringing a window above the top-level windows that cover it, without
// moving the keyboard focus.
//
// A raise request goes to the window manager, which may take it for a wish
// to be focused: a tiling manager focuses a tiled window that asks to be
// raised (and the keys the person types then go to the game). So a window
// that nothing covers is not raised at all, and a window whose manager
// frames it in a window of the manager's own that it restacks itself
// (override-redirect, outside its own redirection) is brought up by
// restacking that frame, just above the highest frame that covers it, which
// the manager does not hear of as a request and which moves no focus. Only
// a window without a frame, or framed by a manager that restacks through
// requests, is asked to be raised as before.
#pragma once

#include <X11/Xlib.h>

class X11Connection;

enum class RaiseOutcome {
    NotCovered,   // nothing stacked above the window covers it: nothing was done
    FrameRaised,  // its frame was restacked above the frames that covered it
    Requested,    // the window was asked to be raised (XRaiseWindow)
    StaysCovered, // what covers it is no manager's frame (a window kept above all): nothing was done
};

// For a viewable window; the requests are sent, not synced. A window asked
// to move counts as covered where it is and where it goes (movedTo: its
// requested top-left on the screen), since the manager may not move it.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};
RaiseOutcome RaiseWithoutFocus(X11Connection& connection, Window window, const ScreenPoint* movedTo = nullptr);
