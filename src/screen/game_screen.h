// SPDX-License-Identifier: MIT
// The game window's client area, the one contract between the game that
// paints it and the player that reads it: where the squares, the counters
// and the face are, which pixels the player probes, and what their colours
// mean. The stand-in game's painter draws to it; the interactor decodes
// with it; the painter's contract test reads painted pixels back with the
// same decoders.
//
// Colours are 0x00BBGGRR, red in the low byte.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/codes.h"

namespace layout {
inline constexpr int kSquareSize = 16;
inline constexpr int kBoardLeft = 12; // client x of square (0, 0)
inline constexpr int kBoardTop = 55;  // client y of square (0, 0)
// The frame around the board: the client area is 16 W + 20 by 16 H + 63.
inline constexpr int kFrameWidth = 20;
inline constexpr int kFrameHeight = 63;
inline constexpr int kDigitWidth = 13;
inline constexpr int kDigitHeight = 23;
inline constexpr int kCounterLeft = 17; // the mines-left counter's first digit
inline constexpr int kCounterTop = 17;  // both counters' digits
inline constexpr int kFaceSize = 24;
inline constexpr int kFaceTop = 16;

inline constexpr int ClientWidth(int boardWidth)
{
    return kSquareSize * boardWidth + kFrameWidth;
}
inline constexpr int ClientHeight(int boardHeight)
{
    return kSquareSize * boardHeight + kFrameHeight;
}
inline constexpr int SquareLeft(int x)
{
    return kBoardLeft + kSquareSize * x;
}
inline constexpr int SquareTop(int y)
{
    return kBoardTop + kSquareSize * y;
}
// Where a click on square (x, y) lands: its centre.
inline constexpr int SquareCentreX(int x)
{
    return SquareLeft(x) + kSquareSize / 2;
}
inline constexpr int SquareCentreY(int y)
{
    return SquareTop(y) + kSquareSize / 2;
}
// The timer mirrors the counter at the right edge.
inline constexpr int TimerLeft(int boardWidth)
{
    return ClientWidth(boardWidth) - 56;
}
// The face button is centred on the client area: its centre line is 8 W + 10.
inline constexpr int FaceLeft(int boardWidth)
{
    return ClientWidth(boardWidth) / 2 - kFaceSize / 2;
}
} // namespace layout

namespace probes {
// What a reading answers for a pixel it cannot read (CLR_INVALID).
inline constexpr std::uint32_t kUnreadable = 0xFFFFFFFFu;

inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kPureRed = 0x0000FF;
inline constexpr std::uint32_t kLightGrey = 0xC0C0C0;

// A square is told by the colour at (9, 11) from its top-left pixel, its
// origin. Black is a 7, a mine or a flag, told apart at (6, 6). Light grey
// is a covered square when the origin is white (its raised edge), else an
// uncovered empty square.
inline constexpr int kFirstDx = 9;
inline constexpr int kFirstDy = 11;
inline constexpr int kBlackSecond = 6;
struct NumberColour {
    std::uint32_t colour;
    std::uint8_t symbol;
};
inline constexpr std::array<NumberColour, 7> kNumberColours{{
    {0xFF0000, 1}, // pure blue
    {0x008000, 2}, // dark green
    {0x0000FF, 3}, // pure red
    {0x800000, 4}, // navy
    {0x000080, 5}, // maroon
    {0x808000, 6}, // teal
    {0x808080, 8}, // grey
}};

// The seven segments of a counter digit in reading order, each an offset
// from the digit's place; the first probe ends in the pattern's highest bit.
// A segment is lit when it is pure red.
struct SegmentProbe {
    std::uint8_t dx;
    std::uint8_t dy;
};
inline constexpr std::array<SegmentProbe, 7> kSegments{{
    {6, 2},   // top
    {2, 6},   // upper left
    {6, 11},  // middle
    {2, 16},  // lower left
    {6, 20},  // bottom
    {10, 6},  // upper right
    {10, 16}, // lower right
}};
// The lit-segment pattern of each digit, 0 to 9, and of the minus sign.
inline constexpr std::array<int, 10> kDigitPatterns{111, 3, 94, 87, 51, 117, 125, 67, 127, 119};
inline constexpr int kMinusPattern = 16;

// The face is read at three points two and one pixels left of the client
// area's centre line 8 W + 10; a point is dark when its red byte is 0.
inline constexpr int kFaceProbeTop = 30;
inline constexpr int FaceProbeX(int boardWidth)
{
    return 8 * boardWidth + 8;
}
inline constexpr bool IsDark(std::uint32_t colour)
{
    return (colour & 0xFF) == 0;
}

// The face is drawn in yellow and black only: at the three probes every look
// of it (smiling, surprised, won, lost) shows these colours, and yellow at
// one of them at least. Anything else there is some other window.
inline constexpr std::uint32_t kFaceYellow = 0x00FFFF;
inline constexpr bool ShowsGameFace(const std::array<std::uint32_t, 3>& faceProbes)
{
    bool yellow = false;
    for (const std::uint32_t colour : faceProbes) {
        if (colour != kFaceYellow && colour != kBlack) return false;
        yellow = yellow || colour == kFaceYellow;
    }
    return yellow;
}

// More of what only the game draws, for telling the game from any other
// window that bears its title: a yellow window, say, shows the face's
// colours at the face probes. Each point holds its colour in every state of
// the game (new, playing, won, lost, the face pressed) and at every board
// size: the window's raised white edge, the header's and the board's sunken
// bevels (grey at the top and left, white at the bottom and right), the
// face button's grey outline, and, on a board wide enough for the counters
// to stand clear of the face, their sunken frames and the black corner of
// their first digit cell.
inline constexpr std::uint32_t kGrey = 0x808080;
struct IdentityProbe {
    int x;
    int y;
    std::uint32_t colour;
};
struct IdentityProbes {
    std::array<IdentityProbe, 18> points{};
    std::size_t count = 0;
    constexpr void Add(int x, int y, std::uint32_t colour) { points[count++] = IdentityProbe{x, y, colour}; }
    constexpr const IdentityProbe* begin() const { return points.data(); }
    constexpr const IdentityProbe* end() const { return points.data() + count; }
};
// Counters and face apart: 8 columns or more.
inline constexpr int kCountersClearOfFace = 8;
inline constexpr IdentityProbes GameIdentityProbes(int boardWidth, int boardHeight)
{
    const int width = layout::ClientWidth(boardWidth);
    const int height = layout::ClientHeight(boardHeight);
    IdentityProbes probes;
    // The raised edge at the top and the left.
    probes.Add(1, 1, kWhite);
    probes.Add(width / 2, 1, kWhite);
    probes.Add(1, height - 10, kWhite); // below the header, where a narrow board's timer runs
    // The header's bevel, below the counters and the face.
    probes.Add(9, 43, kGrey);
    probes.Add(width - 6, 43, kWhite);
    // The board's bevel on its four sides.
    const int boardMiddleY = layout::kBoardTop + layout::kSquareSize * boardHeight / 2;
    probes.Add(layout::kBoardLeft - 2, boardMiddleY, kGrey);
    probes.Add(width / 2, layout::kBoardTop - 2, kGrey);
    probes.Add(width - 7, boardMiddleY, kWhite);
    probes.Add(width / 2, height - 7, kWhite);
    // The face button's outline, left and right, whatever the face shows.
    const int faceLeft = layout::FaceLeft(boardWidth);
    probes.Add(faceLeft, layout::kFaceTop + layout::kFaceSize / 2, kGrey);
    probes.Add(faceLeft + layout::kFaceSize - 1, layout::kFaceTop + layout::kFaceSize / 2, kGrey);
    if (boardWidth >= kCountersClearOfFace) {
        const int frameY = layout::kCounterTop + layout::kDigitHeight / 2;
        const int digitsWidth = 3 * layout::kDigitWidth;
        // Each counter's frame, left and right, and its first digit cell.
        for (const int left : {layout::kCounterLeft, layout::TimerLeft(boardWidth)}) {
            probes.Add(left - 1, frameY, kGrey);
            probes.Add(left + digitsWidth, frameY, kWhite);
            probes.Add(left, layout::kCounterTop, kBlack);
        }
    }
    return probes;
}

// Whether a window's client area shows the game: its face (ShowsGameFace at
// the three face probes) and every identity probe in its colour.
template <typename PixelAt>
bool ShowsGame(PixelAt&& pixel, int boardWidth, int boardHeight)
{
    const int x = FaceProbeX(boardWidth);
    const std::array<std::uint32_t, 3> face{pixel(x, kFaceProbeTop), pixel(x + 1, kFaceProbeTop + 1),
                                            pixel(x, kFaceProbeTop + 2)};
    bool shows = ShowsGameFace(face);
    // Every point is read, even after one that differs: a reader can then
    // tell a covered window (points it cannot read) from another window.
    for (const IdentityProbe& probe : GameIdentityProbes(boardWidth, boardHeight))
        shows = pixel(probe.x, probe.y) == probe.colour && shows;
    return shows;
}

// The symbol of the square whose origin is (x0, y0), reading its pixels
// through pixel(x, y), first (9, 11) then, only when needed, one more.
template <typename PixelAt>
std::uint8_t DecodeSquare(PixelAt&& pixel, int x0, int y0)
{
    const std::uint32_t first = pixel(x0 + kFirstDx, y0 + kFirstDy);
    for (const NumberColour& number : kNumberColours)
        if (first == number.colour) return number.symbol;
    if (first == kBlack) {
        const std::uint32_t second = pixel(x0 + kBlackSecond, y0 + kBlackSecond);
        if (second == kWhite) return MSI_MINE;
        if (second == kPureRed) return MSI_FLAG;
        return 7;
    }
    if (first == kLightGrey) return pixel(x0, y0) == kWhite ? MSI_BLANK : 0;
    return MSI_ERROR; // kUnreadable among the rest
}

// The lit-segment pattern of the digit cell at (left, top), read in the
// order of kSegments.
template <typename PixelAt>
int ReadSegmentPattern(PixelAt&& pixel, int left, int top)
{
    int pattern = 0;
    for (const SegmentProbe& probe : kSegments)
        pattern = 2 * pattern + (pixel(left + probe.dx, top + probe.dy) == kPureRed ? 1 : 0);
    return pattern;
}

// The digit a pattern shows, or -1 for a dark, partly lit or other cell.
inline constexpr int DigitOfPattern(int pattern)
{
    for (int digit = 0; digit < static_cast<int>(kDigitPatterns.size()); ++digit)
        if (pattern == kDigitPatterns[static_cast<std::size_t>(digit)]) return digit;
    return -1;
}

// MSI_WON, MSI_LOST or MSI_PLAYING from the face of a board boardWidth
// squares wide; MSI_ERROR when a point cannot be read.
template <typename PixelAt>
std::uint8_t DecodeFace(PixelAt&& pixel, int boardWidth)
{
    const int x = FaceProbeX(boardWidth);
    const std::uint32_t f1 = pixel(x, kFaceProbeTop);
    const std::uint32_t f2 = pixel(x + 1, kFaceProbeTop + 1);
    const std::uint32_t f3 = pixel(x, kFaceProbeTop + 2);
    if (f1 == kUnreadable || f2 == kUnreadable || f3 == kUnreadable) return MSI_ERROR;
    if (!IsDark(f1) && IsDark(f2)) return IsDark(f3) ? MSI_LOST : MSI_WON;
    return MSI_PLAYING;
}

// A count of squares measured in floating point (so that a client area
// between two board sizes rounds instead of truncating), rounded a half to
// the even neighbour whatever the rounding mode.
inline long long RoundSquares(double squares)
{
    const double below = std::floor(squares);
    auto rounded = static_cast<long long>(below);
    const double fraction = squares - below;
    if (fraction > 0.5 || (fraction == 0.5 && rounded % 2 != 0)) ++rounded;
    return rounded;
}

// A board is at most this many squares wide and high.
inline constexpr long long kMaxBoardSquares = 255;

// The columns and rows of the board that the game draws in a client area of
// this size (counts rounded half to even, not cut to 8 bits); nothing when
// the area is too small for one square or too large for any board.
struct BoardSquares {
    int columns;
    int rows;
};
inline std::optional<BoardSquares> BoardOfClientArea(int clientWidth, int clientHeight)
{
    if (clientWidth < layout::ClientWidth(1) || clientHeight < layout::ClientHeight(1)) return std::nullopt;
    const long long columns =
        RoundSquares((static_cast<double>(clientWidth) - layout::kFrameWidth) / layout::kSquareSize);
    const long long rows =
        RoundSquares((static_cast<double>(clientHeight) - layout::kFrameHeight) / layout::kSquareSize);
    if (columns > kMaxBoardSquares || rows > kMaxBoardSquares) return std::nullopt;
    return BoardSquares{static_cast<int>(columns), static_cast<int>(rows)};
}

} // namespace probes
