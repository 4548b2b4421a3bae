// SPDX-License-Identifier: MIT
// Which points of a window show on the screen.
//
// X returns the pixels of a window even where another window lies on top
// of it (black, or the other window's pixels), where Windows answers
// CLR_INVALID. The X11 desktop therefore keeps, for each window it reads,
// the window's place on the screen and the rectangles of the windows
// stacked above it, and asks this record before it trusts a pixel.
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

struct WindowCoverage {
    // The window's top-left inner pixel in screen (root) coordinates.
    int originX = 0;
    int originY = 0;
    // Where the window can show at all: the screen, cut down to each of its
    // ancestors.
    ScreenRect visibleArea;
    // Every viewable window that can paint over it: the siblings above the
    // window and above each of its ancestors, outer size (border included).
    std::vector<ScreenRect> coveredBy;

    // Whether the window's own point (x, y) shows on the screen.
    bool Shows(int x, int y) const;
};
