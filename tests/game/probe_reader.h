// SPDX-License-Identifier: MIT
// A reader of the game's client-area pixels that applies the probe rules the
// interactor uses: the colour at (9, 11) of a square and, for some colours,
// a second pixel; seven segment points per counter digit; three face points.
// Tests read painted buffers with it to check that what was drawn reads back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/codes.h"

namespace probe {

inline constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;

// A pixel source: the colour at a client point, kInvalid where none.
using PixelSource = std::function<std::uint32_t(int x, int y)>;

inline std::uint8_t ReadSymbol(const PixelSource& pixel, int column, int row)
{
    const int x0 = 12 + 16 * column;
    const int y0 = 55 + 16 * row;
    switch (pixel(x0 + 9, y0 + 11)) {
    case 0xFF0000: return 1;
    case 0x008000: return 2;
    case 0x0000FF: return 3;
    case 0x800000: return 4;
    case 0x000080: return 5;
    case 0x808000: return 6;
    case 0x000000: {
        const std::uint32_t second = pixel(x0 + 6, y0 + 6);
        if (second == 0xFFFFFF) return MSI_MINE;
        if (second == 0x0000FF) return MSI_FLAG;
        return 7;
    }
    case 0x808080: return 8;
    case 0xC0C0C0: return pixel(x0, y0) == 0xFFFFFF ? MSI_BLANK : 0;
    default: return MSI_ERROR;
    }
}

// The seven segment points in reading order; the first ends in bit 64.
struct SegmentPoint {
    int dx;
    int dy;
};
inline constexpr SegmentPoint kSegmentProbes[7]{{6, 2}, {2, 6}, {6, 11}, {2, 16}, {6, 20}, {10, 6}, {10, 16}};

inline unsigned ReadSegmentPattern(const PixelSource& pixel, int x, int y)
{
    unsigned pattern = 0;
    for (const SegmentPoint& point : kSegmentProbes)
        pattern = 2 * pattern + (pixel(x + point.dx, y + point.dy) == 0x0000FF ? 1u : 0u);
    return pattern;
}

// The character a segment pattern shows: '0' to '9', '-' for the middle
// segment alone, '?' for anything else.
inline char PatternChar(unsigned pattern)
{
    static constexpr unsigned kDigits[10]{111, 3, 94, 87, 51, 117, 125, 67, 127, 119};
    for (int digit = 0; digit < 10; ++digit)
        if (kDigits[digit] == pattern) return static_cast<char>('0' + digit);
    return pattern == 16 ? '-' : '?';
}

// Three digit cells from (x, y), 13 pixels apart, as text ("042", "-07").
inline std::string ReadCounterText(const PixelSource& pixel, int x, int y)
{
    std::string text;
    for (int i = 0; i < 3; ++i) text += PatternChar(ReadSegmentPattern(pixel, x + 13 * i, y));
    return text;
}

// The face of a board boardWidth squares wide: MSI_WON, MSI_LOST,
// MSI_PLAYING, or MSI_ERROR when a point cannot be read.
inline std::uint8_t ReadFace(const PixelSource& pixel, int boardWidth)
{
    const std::uint32_t f1 = pixel(8 * boardWidth + 8, 30);
    const std::uint32_t f2 = pixel(8 * boardWidth + 9, 31);
    const std::uint32_t f3 = pixel(8 * boardWidth + 8, 32);
    if (f1 == kInvalid || f2 == kInvalid || f3 == kInvalid) return MSI_ERROR;
    auto dark = [](std::uint32_t colour) { return (colour & 0xFF) == 0; };
    if (!dark(f1) && dark(f2) && dark(f3)) return MSI_LOST;
    if (!dark(f1) && dark(f2) && !dark(f3)) return MSI_WON;
    return MSI_PLAYING;
}

} // namespace probe
