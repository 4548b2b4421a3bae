// SPDX-License-Identifier: MIT
// Turns the game's state into client-area pixels: the frame and its bevels,
// the squares, the two seven-segment counters and the face.
//
// The drawing is pixel-exact on purpose: a reader tells the squares apart by
// the colour at (9, 11) from a square's top-left pixel and, for a few looks,
// at (6, 6) or (0, 0); reads each counter digit at seven segment points; and
// reads the state of the game at three points of the face. Every colour drawn
// is one of the palette below, so no near miss of a probed colour (0x0000FE
// beside pure red, say) can appear anywhere.
//
// How the less obvious looks read back:
// - a covered square: light grey at (9, 11), white bevel at (0, 0);
// - the mine that was hit: a mine on red, black at (9, 11) and a white
//   highlight at (6, 6), so it reads as a mine;
// - a crossed-out wrong flag: a mine under a red cross whose stroke runs
//   through (6, 6), black at (9, 11): it reads as a flag, the player's own
//   mark, never as a number.
#pragma once

#include <cstdint>

#include "game/field.h"
#include "game/pixel_buffer.h"
#include "screen/game_screen.h"

namespace palette {
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kLightGrey = 0xC0C0C0;
inline constexpr std::uint32_t kGrey = 0x808080;
inline constexpr std::uint32_t kRed = 0x0000FF;
inline constexpr std::uint32_t kMaroon = 0x000080;
inline constexpr std::uint32_t kBlue = 0xFF0000;
inline constexpr std::uint32_t kGreen = 0x008000;
inline constexpr std::uint32_t kNavy = 0x800000;
inline constexpr std::uint32_t kTeal = 0x808000;
inline constexpr std::uint32_t kYellow = 0x00FFFF;
} // namespace palette

enum class FaceLook : std::uint8_t {
    Playing,   // smiling
    Surprised, // the left button is held on the board
    Won,       // sunglasses
    Lost,      // crossed-out eyes
    Pressed,   // the face button itself is held: a sunken smile
};

// One character of a counter: a digit 0 to 9, or the minus sign.
enum class CounterGlyph : std::uint8_t { D0, D1, D2, D3, D4, D5, D6, D7, D8, D9, Minus };

// The 16x16 square whose top-left pixel is (left, top).
void PaintSquare(PixelBuffer& out, int left, int top, SquareLook look);
// One 13x23 seven-segment digit cell whose top-left pixel is (left, top).
void PaintCounterGlyph(PixelBuffer& out, int left, int top, CounterGlyph glyph);
// Three digit cells from (left, top). The value is shown clamped to -99..999;
// a negative value shows a minus sign, then two digits.
void PaintCounter(PixelBuffer& out, int left, int top, int value);
// The 24x24 face button whose top-left pixel is (left, top).
void PaintFace(PixelBuffer& out, int left, int top, FaceLook face);
// Background, bevels and the sunken boxes of the counters and the board,
// for a board of the given size; resizes the buffer to the client area.
void PaintFrame(PixelBuffer& out, int boardWidth, int boardHeight);
