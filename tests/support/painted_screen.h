// SPDX-License-Identifier: MIT
// Reads painted pixels with the player's own decoders (screen/game_screen.h),
// so that a test of what the game draws checks it against the real reading
// rules, never against a copy of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "screen/game_screen.h"

namespace painted {

// The colour at a client point, probes::kUnreadable where there is none.
using PixelSource = std::function<std::uint32_t(int x, int y)>;

inline std::uint8_t ReadSymbol(const PixelSource& pixel, int column, int row)
{
    return probes::DecodeSquare(pixel, layout::SquareLeft(column), layout::SquareTop(row));
}

// The character a digit cell at (left, top) shows: '0' to '9', '-' for the
// minus sign, '?' for anything else.
inline char ReadCounterChar(const PixelSource& pixel, int left, int top)
{
    const int pattern = probes::ReadSegmentPattern(pixel, left, top);
    const int digit = probes::DigitOfPattern(pattern);
    if (digit >= 0) return static_cast<char>('0' + digit);
    return pattern == probes::kMinusPattern ? '-' : '?';
}

// Three digit cells from (left, top) as text ("042", "-07").
inline std::string ReadCounterText(const PixelSource& pixel, int left, int top)
{
    std::string text;
    for (int i = 0; i < 3; ++i) text += ReadCounterChar(pixel, left + layout::kDigitWidth * i, top);
    return text;
}

inline std::uint8_t ReadFace(const PixelSource& pixel, int boardWidth)
{
    return probes::DecodeFace(pixel, boardWidth);
}

} // namespace painted
