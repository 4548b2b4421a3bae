// SPDX-License-Identifier: MIT
// The places and sizes of many windows at once, as the coverage of a
// window needs them for every sibling stacked above it.
//
// Asked one window at a time (XGetWindowAttributes), each window costs two
// round trips to the server, and a screen of hundreds of windows costs
// hundreds of waits for every measure of the coverage. While another
// program changes the stacking without pause, every change makes the
// coverage stale and the next pixel measures it again: each of those waits
// is then also a wait behind that program's requests. Here every request
// goes out together on the connection's XCB side and the replies are read
// after, so that the whole list costs about one round trip.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

struct WindowOutline {
    bool shown = false; // viewable, and an input-output window (one that paints)
    int x = 0;          // in its parent, outer top-left corner
    int y = 0;
    int width = 0; // outer size, border included
    int height = 0;
};

// One entry per window, in the same order; nothing for a window that no
// longer exists. The server's errors for windows gone meanwhile come back
// with the replies and are dropped here: they reach no error handler.
std::vector<std::optional<WindowOutline>> ReadWindowOutlines(Display* display, const std::vector<Window>& windows);
