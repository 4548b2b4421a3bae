// SPDX-License-Identifier: MIT
// One picture of a window's client area, taken at one instant: what the
// screen showed of each point, CLR_INVALID where the point did not show
// (covered, off the screen, the window minimised or gone, a game that did
// not answer its repaint). The whole board of a turn is read from one such
// picture, so no reading mixes two states of the game.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/win_types.h"

struct ClientImage {
    // CLR_INVALID's value: this header is also included beside <windows.h>,
    // which defines that name as a macro, so it does not use the name.
    static constexpr ColorRef kNotShown = 0xFFFFFFFFu;

    // The client area's size when the picture was taken; 0 x 0 when the
    // window had no client area to read (gone, or not a window).
    int width = 0;
    int height = 0;
    // Row after row, width x height colours.
    std::vector<ColorRef> pixels;

    // A picture of that size in which nothing shows yet. The storage is
    // kept from one picture to the next.
    void Reset(int w, int h)
    {
        width = std::max(0, w);
        height = std::max(0, h);
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kNotShown);
    }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    ColorRef At(int x, int y) const
    {
        return Contains(x, y) ? pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] : kNotShown;
    }
    ColorRef* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
    // Makes a rectangle of the client area (cut to it) read CLR_INVALID:
    // the part another window covers.
    void Hide(int left, int top, int right, int bottom)
    {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, width);
        bottom = std::min(bottom, height);
        for (int y = top; y < bottom; ++y) std::fill(Row(y) + left, Row(y) + std::max(left, right), kNotShown);
    }
};
