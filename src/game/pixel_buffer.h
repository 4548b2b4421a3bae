// SPDX-License-Identifier: MIT
// A client area's pixels, row after row, as 0x00BBGGRR colours.
#pragma once

#include <cstdint>
#include <vector>

// A pixel grid that drops writes outside its bounds, so drawing code can clip by simply running
// over the edges.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    void Resize(int w, int h, std::uint32_t fill = 0)
    {
        width = w;
        height = h;
        // Overwrites old pixels too, even when the size is unchanged.
        pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
    }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Unchecked, unlike Set: (x, y) must be inside. At width 16, (3, 2) is index 35.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    void Set(int x, int y, std::uint32_t colour)
    {
        if (Contains(x, y)) pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
};
