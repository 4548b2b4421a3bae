// SPDX-License-Identifier: MIT
// Where the window's controls stand for a given screen and style, and how
// they follow the window's size; no toolkit here.
//
// The layout (app/form_layout.h) is drawn in pixels at 96 dots per inch
// for a group box whose caption sits on its frame's line, its controls
// starting 15 pixels below the box's top. A toolkit draws at another
// resolution (fonts in points grow with it, so the places must too), and
// its style may take more room above a group box's contents for the
// caption: the controls of such a box then start lower, the box grows by
// as much, and whatever lies below it moves down, so that no control
// crosses a frame. The window's natural size is its smallest: below it
// controls would overlap. The room a person gives the window beyond it goes
// to the log; the controls below the log follow the bottom edge.
#pragma once

#include <map>
#include <string>

#include "app/form_layout.h"

// Where the layout's controls start below the top of their group box.
inline constexpr int kDesignContentsTop = 15;

struct FormMetrics {
    // Screen pixels per layout pixel: the toolkit's dots per inch over 96.
    double scale = 1.0;
    // Where the style starts the contents of that group box or radio group
    // below its top, in screen pixels; absent: at the layout's place.
    std::map<std::string, int> contentsTop;
};

struct FormGeometry {
    // Every control, by name, in its parent's client area; a label keeps
    // kAutoSize as its width and height (it sizes itself to its caption).
    std::map<std::string, Rect> places;
    // The smallest client area: the window's natural size.
    int minimumWidth = 0;
    int minimumHeight = 0;
};

// A layout length in screen pixels.
int Scaled(int designPixels, double scale);

// The places for a client area of clientWidth x clientHeight (a smaller
// one is taken as the smallest).
FormGeometry LayOutForm(const FormMetrics& metrics, int clientWidth, int clientHeight);
