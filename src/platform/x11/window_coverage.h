// SPDX-License-Identifier: MIT
// Which points of a window show on the screen.
//
// X returns the pixels of a window even where another window lies on top
// of it (black, or the other window's pixels), where Windows answers
// CLR_INVALID. The X11 desktop therefore keeps, for each window it reads,
// the window's place on the screen and the rectangles of the windows
// stacked above it, and asks this record before it trusts a pixel.
//
// That holds where the server draws the screen itself (Xvfb, Xorg). Under
// a Wayland compositor (Xwayland) every top-level window is drawn into a
// picture of its own and the compositor alone decides what shows where: the
// X stacking order follows the keyboard focus, not what the compositor
// draws, and a window's own points read as the window whatever is stacked
// above it. Nothing there says that another program's window covers it, so
// none does: what shows on the screen is the compositor's business, and
// what the window holds is read from the window itself.
#pragma once

#include <vector>

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool operator==(const ScreenRect&) const = default;
    ScreenRect Intersection(const ScreenRect& other) const;
};

// What the server's stacking order of top-level windows tells of the
// screen. Inside a top-level window the server always draws: its children
// paint over one another as they are stacked.
enum class Stacking {
    Paints,     // a top-level window stacked above another paints over it on the screen
    Composited, // the compositor draws the top-level windows: their order says nothing
};

struct WindowCoverage {
    // The window's top-left inner pixel in screen (root) coordinates.
    int originX = 0;
    int originY = 0;
    // Where the window can show at all: the screen, cut down to each of its
    // ancestors.
    ScreenRect visibleArea;
    // Every viewable window inside the same top-level window that can paint
    // over it: the siblings above the window and above each of its
    // ancestors below the top level, outer size (border included).
    std::vector<ScreenRect> coveredBy;
    // The viewable top-level windows stacked above the window's own, outer
    // size; they hide it only where the stacking paints.
    std::vector<ScreenRect> topLevelsAbove;
    Stacking stacking = Stacking::Paints;

    // Whether the window's own point (x, y) shows on the screen; under a
    // compositor, whether it lies on the screen with nothing of its own
    // top-level window over it, where it reads as the window's own.
    bool Shows(int x, int y) const;
};
