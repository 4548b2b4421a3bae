// SPDX-License-Identifier: MIT
#include "game/painter.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

void FillRect(PixelBuffer& out, int left, int top, int width, int height, std::uint32_t colour)
{
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) out.Set(x, y, colour);
}

// A bevel of the given thickness along the inside of [left..right] x
// [top..bottom]: the top and left edges in one colour, the bottom and right
// edges in the other, the two meeting on the diagonal at the corners.
void DrawBevel(PixelBuffer& out, int left, int top, int right, int bottom, int thickness, std::uint32_t topLeft,
               std::uint32_t bottomRight)
{
    for (int d = 0; d < thickness; ++d) {
        for (int x = left; x <= right - d - 1; ++x) out.Set(x, top + d, topLeft);
        for (int y = top; y <= bottom - d - 1; ++y) out.Set(left + d, y, topLeft);
        for (int x = left + d; x <= right; ++x) out.Set(x, bottom - d, bottomRight);
        for (int y = top + d; y <= bottom; ++y) out.Set(right - d, y, bottomRight);
    }
}

void DrawRaised(PixelBuffer& out, int left, int top, int right, int bottom, int thickness)
{
    DrawBevel(out, left, top, right, bottom, thickness, palette::kWhite, palette::kGrey);
}

void DrawSunken(PixelBuffer& out, int left, int top, int right, int bottom, int thickness)
{
    DrawBevel(out, left, top, right, bottom, thickness, palette::kGrey, palette::kWhite);
}

// A bitmap of rows, '#' set; drawn in one colour from (left, top).
template <std::size_t Rows>
void DrawBitmap(PixelBuffer& out, int left, int top, const std::array<const char*, Rows>& rows, std::uint32_t colour)
{
    for (std::size_t row = 0; row < Rows; ++row)
        for (int column = 0; rows[row][column] != '\0'; ++column)
            if (rows[row][column] == '#') out.Set(left + column, top + static_cast<int>(row), colour);
}

// ---- squares -------------------------------------------------------------

using Glyph = std::array<const char*, 10>;

// The numbers 1 to 8, drawn from (3, 3) inside the square. Each covers
// (9, 11) of the square, glyph column 6, row 8: the point a reader tells the
// numbers apart by. The 7 leaves (6, 6) of the square, glyph (3, 3), empty.
constexpr std::array<Glyph, 8> kNumberGlyphs{{
    {"....##....", "...###....", "..####....", "....##....", "....##....", //
     "....##....", "....##....", "....##....", "..######..", "..######.."},
    {"..######..", ".########.", ".##....##.", ".......##.", "....####..", //
     "..####....", ".##.......", ".##.......", ".########.", ".########."},
    {".#######..", ".########.", ".......##.", ".......##.", "...######.", //
     "...######.", ".......##.", ".......##.", ".########.", ".#######.."},
    {".....###..", "....####..", "...##.##..", "..##..##..", ".##...##..", //
     ".#########", ".#########", "......##..", "......##..", "......##.."},
    {".########.", ".########.", ".##.......", ".##.......", ".#######..", //
     ".########.", ".......##.", ".......##.", ".########.", ".#######.."},
    {"..######..", ".#######..", ".##.......", ".##.......", ".#######..", //
     ".########.", ".##....##.", ".##....##.", ".########.", "..######.."},
    {".########.", ".########.", ".......##.", "......##..", "......##..", //
     ".....##...", ".....##...", ".....##...", ".....##...", ".....##..."},
    {"..######..", ".########.", ".##....##.", ".##....##.", "..######..", //
     ".########.", ".##....##.", ".##....##.", ".########.", "..######.."},
}};

constexpr std::array<std::uint32_t, 8> kNumberColours{
    palette::kBlue,   palette::kGreen, palette::kRed,   palette::kNavy,
    palette::kMaroon, palette::kTeal,  palette::kBlack, palette::kGrey,
};

void DrawCovered(PixelBuffer& out, int left, int top)
{
    FillRect(out, left, top, layout::kSquareSize, layout::kSquareSize, palette::kLightGrey);
    DrawRaised(out, left, top, left + 15, top + 15, 2);
}

// An uncovered square: flat, with the grid line at its top and left.
void DrawUncovered(PixelBuffer& out, int left, int top, std::uint32_t background)
{
    FillRect(out, left, top, layout::kSquareSize, layout::kSquareSize, background);
    FillRect(out, left, top, layout::kSquareSize, 1, palette::kGrey);
    FillRect(out, left, top, 1, layout::kSquareSize, palette::kGrey);
}

// A red pennant on a black pole; red at (6, 6) and black at (9, 11).
void DrawFlag(PixelBuffer& out, int left, int top)
{
    constexpr std::array<const char*, 10> kPennant{
        "...##", ".####", "#####", ".####", "...##", "", "", "", "", "",
    };
    constexpr std::array<const char*, 10> kPoleAndBase{
        "#", "#", "#", "#", "#", "#", "#", "#", "#", "",
    };
    DrawBitmap(out, left + 4, top + 3, kPennant, palette::kRed);
    DrawBitmap(out, left + 9, top + 3, kPoleAndBase, palette::kBlack);
    FillRect(out, left + 7, top + 10, 4, 1, palette::kBlack);
    FillRect(out, left + 4, top + 11, 9, 2, palette::kBlack);
}

// A round mine with eight spikes and a white highlight at (6, 6) to (7, 7);
// black at (9, 11).
void DrawMine(PixelBuffer& out, int left, int top)
{
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (dx * dx + dy * dy <= 13) out.Set(left + 8 + dx, top + 8 + dy, palette::kBlack);
    FillRect(out, left + 3, top + 8, 11, 1, palette::kBlack);
    FillRect(out, left + 8, top + 3, 1, 11, palette::kBlack);
    for (int d : {-3, 3}) {
        out.Set(left + 8 + d, top + 8 + d, palette::kBlack);
        out.Set(left + 8 + d, top + 8 - d, palette::kBlack);
    }
    FillRect(out, left + 6, top + 6, 2, 2, palette::kWhite);
}

// The red cross over a wrongly flagged square: two strokes two pixels wide
// from corner to corner of the mine. The first runs through (6, 6), neither
// touches (9, 11).
void DrawCross(PixelBuffer& out, int left, int top)
{
    for (int i = 3; i <= 12; ++i) {
        out.Set(left + i, top + i, palette::kRed);
        out.Set(left + i + 1, top + i, palette::kRed);
        out.Set(left + 15 - i, top + i, palette::kRed);
        out.Set(left + 14 - i, top + i, palette::kRed);
    }
}

// ---- counters ------------------------------------------------------------

// Segment bits, as a seven-segment reader numbers them.
enum Segment : unsigned {
    kTop = 64,
    kUpperLeft = 32,
    kMiddle = 16,
    kLowerLeft = 8,
    kBottom = 4,
    kUpperRight = 2,
    kLowerRight = 1
};

constexpr std::array<unsigned, 11> kGlyphSegments{
    kTop | kUpperLeft | kLowerLeft | kBottom | kUpperRight | kLowerRight,           // 0
    kUpperRight | kLowerRight,                                                      // 1
    kTop | kUpperRight | kMiddle | kLowerLeft | kBottom,                            // 2
    kTop | kUpperRight | kMiddle | kLowerRight | kBottom,                           // 3
    kUpperLeft | kMiddle | kUpperRight | kLowerRight,                               // 4
    kTop | kUpperLeft | kMiddle | kLowerRight | kBottom,                            // 5
    kTop | kUpperLeft | kMiddle | kLowerLeft | kBottom | kLowerRight,               // 6
    kTop | kUpperRight | kLowerRight,                                               // 7
    kTop | kUpperLeft | kMiddle | kLowerLeft | kBottom | kUpperRight | kLowerRight, // 8
    kTop | kUpperLeft | kMiddle | kUpperRight | kLowerRight | kBottom,              // 9
    kMiddle,                                                                        // minus
};

// A horizontal segment: three rows, each inset from both sides of the cell
// by its own amount (the widest row of the top and bottom segments runs from
// column 2 to 10, of the middle one from 3 to 9).
void DrawHorizontalSegment(PixelBuffer& out, int left, int top, const std::array<int, 3>& rows,
                           const std::array<int, 3>& insets, std::uint32_t colour)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        FillRect(out, left + insets[i], top + rows[i], layout::kDigitWidth - 2 * insets[i], 1, colour);
}

// A vertical segment: three columns tapering towards the inside.
void DrawVerticalSegment(PixelBuffer& out, int left, int top, const std::array<int, 3>& columns, int firstRow,
                         std::uint32_t colour)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int inset = static_cast<int>(i);
        FillRect(out, left + columns[i], top + firstRow + inset, 1, 9 - 2 * inset, colour);
    }
}

} // namespace

namespace {

void DrawSquare(PixelBuffer& out, int left, int top, SquareLook look)
{
    using Kind = SquareLook::Kind;
    switch (look.kind) {
    case Kind::Covered: DrawCovered(out, left, top); return;
    case Kind::Flag:
        DrawCovered(out, left, top);
        DrawFlag(out, left, top);
        return;
    case Kind::Mine:
        DrawUncovered(out, left, top, palette::kLightGrey);
        DrawMine(out, left, top);
        return;
    case Kind::HitMine:
        DrawUncovered(out, left, top, palette::kRed);
        DrawMine(out, left, top);
        return;
    case Kind::WrongFlag:
        DrawUncovered(out, left, top, palette::kLightGrey);
        DrawMine(out, left, top);
        DrawCross(out, left, top);
        return;
    case Kind::Number:
        DrawUncovered(out, left, top, palette::kLightGrey);
        if (look.number >= 1 && look.number <= 8) {
            const auto index = static_cast<std::size_t>(look.number - 1);
            DrawBitmap(out, left + 3, top + 3, kNumberGlyphs[index], kNumberColours[index]);
        }
        return;
    }
}

// Every look of a square drawn once into a 16x16 tile: a board repaint then
// copies rows instead of drawing each square pixel by pixel.
// Tiles 1 to 5 hold the looks other than numbers (by their kind), 6 to 14 the numbers 0 to 8.
constexpr std::size_t kTileCount = 6 + 9;
std::size_t TileIndex(SquareLook look)
{
    if (look.kind == SquareLook::Kind::Number)
        return 6 + static_cast<std::size_t>(look.number < 0 || look.number > 8 ? 0 : look.number);
    return static_cast<std::size_t>(look.kind);
}

const PixelBuffer& TileOf(SquareLook look)
{
    static const std::array<PixelBuffer, kTileCount> tiles = [] {
        std::array<PixelBuffer, kTileCount> made;
        const auto draw = [&](SquareLook l) {
            PixelBuffer& tile = made[TileIndex(l)];
            tile.Resize(layout::kSquareSize, layout::kSquareSize);
            DrawSquare(tile, 0, 0, l);
        };
        using Kind = SquareLook::Kind;
        for (Kind kind : {Kind::Covered, Kind::Flag, Kind::Mine, Kind::HitMine, Kind::WrongFlag}) draw({kind, 0});
        for (int number = 0; number <= 8; ++number) draw({Kind::Number, number});
        return made;
    }();
    return tiles[TileIndex(look)];
}

} // namespace

void PaintSquare(PixelBuffer& out, int left, int top, SquareLook look)
{
    const PixelBuffer& tile = TileOf(look);
    if (left >= 0 && top >= 0 && left + tile.width <= out.width && top + tile.height <= out.height) {
        for (int row = 0; row < tile.height; ++row)
            std::copy_n(&tile.pixels[static_cast<std::size_t>(row) * tile.width], tile.width,
                        &out.pixels[static_cast<std::size_t>(top + row) * out.width + left]);
        return;
    }
    DrawSquare(out, left, top, look); // partly outside: clipped pixel by pixel
}

void PaintCounterGlyph(PixelBuffer& out, int left, int top, CounterGlyph glyph)
{
    const unsigned lit = kGlyphSegments[static_cast<std::size_t>(glyph)];
    auto colour = [lit](unsigned segment) { return (lit & segment) != 0 ? palette::kRed : palette::kMaroon; };
    FillRect(out, left, top, layout::kDigitWidth, layout::kDigitHeight, palette::kBlack);
    // Top (rows 1-3), middle (10-12) and bottom (19-21), widest at the edge
    // of the digit for top and bottom, in the centre for the middle.
    DrawHorizontalSegment(out, left, top, {1, 2, 3}, {2, 3, 4}, colour(kTop));
    DrawHorizontalSegment(out, left, top, {10, 11, 12}, {4, 3, 4}, colour(kMiddle));
    DrawHorizontalSegment(out, left, top, {21, 20, 19}, {2, 3, 4}, colour(kBottom));
    // Left (columns 1-3) and right (11-9), upper from row 2, lower from 12.
    DrawVerticalSegment(out, left, top, {1, 2, 3}, 2, colour(kUpperLeft));
    DrawVerticalSegment(out, left, top, {1, 2, 3}, 12, colour(kLowerLeft));
    DrawVerticalSegment(out, left, top, {11, 10, 9}, 2, colour(kUpperRight));
    DrawVerticalSegment(out, left, top, {11, 10, 9}, 12, colour(kLowerRight));
}

void PaintCounter(PixelBuffer& out, int left, int top, int value)
{
    value = std::clamp(value, -99, 999);
    const int magnitude = std::abs(value);
    const std::array<CounterGlyph, 3> glyphs{
        value < 0 ? CounterGlyph::Minus : static_cast<CounterGlyph>(magnitude / 100),
        static_cast<CounterGlyph>(magnitude / 10 % 10),
        static_cast<CounterGlyph>(magnitude % 10),
    };
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        PaintCounterGlyph(out, left + layout::kDigitWidth * static_cast<int>(i), top, glyphs[i]);
}

namespace {

using FaceFeature = std::array<const char*, 12>;

// Eyes and mouths, drawn in black from row 6 of the face button. The mouth
// decides how the face reads at (10, 14), (11, 15) and (10, 16) of the
// button: the won grin is black at (11, 15) only, the lost frown at (11, 15)
// and (10, 16); the smile leaves all three yellow and the surprised mouth
// blackens (10, 14).
constexpr FaceFeature kSmile{
    "",
    "",
    "........##....##",
    "........##....##",
    "",
    "",
    "",
    "",
    "",
    ".......#........#",
    "........#......#",
    ".........######",
};
constexpr FaceFeature kSurprised{
    "",
    "",
    "........##....##",
    "........##....##",
    "",
    "",
    "",
    "...........##",
    "..........####",
    "..........####",
    "...........##",
    "",
};
constexpr FaceFeature kSunglasses{
    "", ".....##############", "......#####..#####", "......#####..#####", "", "",
    "", "........#......#",    ".........#....#",    "..........####",     "", "",
};
constexpr FaceFeature kCrossedEyes{
    "", ".......#..#..#..#", "........##....##", "........##....##", ".......#..#..#..#", "", "", "",
    "", "..........####",    ".........##..##",  "........#......#",
};

void DrawFaceDisc(PixelBuffer& out, int left, int top)
{
    for (int y = 0; y < layout::kFaceSize; ++y)
        for (int x = 0; x < layout::kFaceSize; ++x) {
            // Distances from the button's centre, between pixels 11 and 12.
            const double fx = x + 0.5 - 12.0;
            const double fy = y + 0.5 - 12.0;
            const double d2 = fx * fx + fy * fy;
            if (d2 <= 7.5 * 7.5)
                out.Set(left + x, top + y, palette::kYellow);
            else if (d2 <= 8.5 * 8.5)
                out.Set(left + x, top + y, palette::kBlack);
        }
}

} // namespace

void PaintFace(PixelBuffer& out, int left, int top, FaceLook face)
{
    const int size = layout::kFaceSize;
    FillRect(out, left, top, size, size, palette::kLightGrey);
    DrawBevel(out, left, top, left + size - 1, top + size - 1, 1, palette::kGrey, palette::kGrey);
    // A held button sinks: no highlight, and the face moves down and right.
    const int shift = face == FaceLook::Pressed ? 1 : 0;
    if (face == FaceLook::Pressed)
        DrawBevel(out, left + 1, top + 1, left + size - 2, top + size - 2, 1, palette::kGrey, palette::kLightGrey);
    else
        DrawRaised(out, left + 1, top + 1, left + size - 2, top + size - 2, 2);
    DrawFaceDisc(out, left + shift, top + shift);
    const FaceFeature* features = &kSmile;
    switch (face) {
    case FaceLook::Playing:
    case FaceLook::Pressed: features = &kSmile; break;
    case FaceLook::Surprised: features = &kSurprised; break;
    case FaceLook::Won: features = &kSunglasses; break;
    case FaceLook::Lost: features = &kCrossedEyes; break;
    }
    DrawBitmap(out, left + shift, top + 6 + shift, *features, palette::kBlack);
}

void PaintFrame(PixelBuffer& out, int boardWidth, int boardHeight)
{
    const int width = layout::ClientWidth(boardWidth);
    const int height = layout::ClientHeight(boardHeight);
    out.Resize(width, height, palette::kLightGrey);
    // The window's raised edge, three pixels at the top and left.
    FillRect(out, 0, 0, width, 3, palette::kWhite);
    FillRect(out, 0, 0, 3, height, palette::kWhite);
    // The header with the counter, the face and the timer.
    DrawSunken(out, 9, 9, width - 6, 46, 2);
    const int counterLeft = layout::kCounterLeft;
    const int timerLeft = layout::TimerLeft(boardWidth);
    const int digitsWidth = 3 * layout::kDigitWidth;
    const int digitsBottom = layout::kCounterTop + layout::kDigitHeight;
    DrawSunken(out, counterLeft - 1, layout::kCounterTop - 1, counterLeft + digitsWidth, digitsBottom, 1);
    DrawSunken(out, timerLeft - 1, layout::kCounterTop - 1, timerLeft + digitsWidth, digitsBottom, 1);
    // The board, three pixels in.
    DrawSunken(out, layout::kBoardLeft - 3, layout::kBoardTop - 3, width - 6, height - 6, 3);
}
