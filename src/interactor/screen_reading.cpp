// SPDX-License-Identifier: MIT
// Reading the game from the pixels of its window's client area: the board
// size, the squares, the mines-left counter and the face.
#include "interactor/demineur_interactor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "core/codes.h"
#include "interactor/window_dc.h"
#include "platform/win_values.h"

namespace {

// Client-area geometry of the game: square (X, Y) has its top-left pixel,
// its origin, at (12 + 16 X, 55 + 16 Y); the board's frame adds 20 pixels
// to the width and 63 to the height.
constexpr int kSquareSize = 16;
constexpr int kBoardLeft = 12;
constexpr int kBoardTop = 55;
constexpr int kFrameWidth = 20;
constexpr int kFrameHeight = 63;

// Colours as 0x00BBGGRR.
constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kBlack = 0x000000;
constexpr ColorRef kPureRed = 0x0000FF;
constexpr ColorRef kLightGrey = 0xC0C0C0;

// The first probe of a square, and the symbol its colour stands for when it
// needs no second probe.
constexpr int kFirstProbeDx = 9;
constexpr int kFirstProbeDy = 11;
struct NumberColour {
    ColorRef colour;
    std::uint8_t symbol;
};
constexpr std::array<NumberColour, 7> kNumberColours{{
    {0xFF0000, 1}, // pure blue
    {0x008000, 2}, // dark green
    {0x0000FF, 3}, // pure red
    {0x800000, 4}, // navy
    {0x000080, 5}, // maroon
    {0x808000, 6}, // teal
    {0x808080, 8}, // grey
}};
// Black is a 7, a mine or a flag, told apart at (6, 6) from the origin.
constexpr int kBlackSecondProbe = 6;
// Light grey is a covered square when the top-left pixel is white (its
// raised edge), else an uncovered empty square.

// The seven segments of a counter digit in reading order, each an offset
// from the digit's place; the first probe ends in the pattern's highest bit.
struct SegmentProbe {
    std::uint8_t dx;
    std::uint8_t dy;
};
constexpr std::array<SegmentProbe, 7> SegmentProbes{{
    {6, 2},   // top
    {2, 6},   // upper left
    {6, 11},  // middle
    {2, 16},  // lower left
    {6, 20},  // bottom
    {10, 6},  // upper right
    {10, 16}, // lower right
}};
// The lit-segment pattern of each digit, 0 to 9.
constexpr std::array<int, 10> kDigitPatterns{111, 3, 94, 87, 51, 117, 125, 67, 127, 119};

// The counter's three digits, hundreds first.
constexpr int kCounterLeft = 17;
constexpr int kCounterDigitStep = 13;
constexpr int kCounterTop = 17;

// The face's probes lie two and one pixels left of the client area's centre
// 8 W + 10; a probe is dark when its red byte is 0.
constexpr int kFaceProbeTop = 30;
// The face is drawn in yellow and black only: at the three probes every
// look of it (smiling, surprised, won, lost) shows these colours, and
// yellow at one of them at least.
constexpr ColorRef kFaceYellow = 0x00FFFF;

// Rounds to the nearest integer, a half to the even neighbour, whatever the
// floating-point environment's rounding mode.
long long RoundHalfToEven(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    auto rounded = static_cast<long long>(below);
    if (fraction > 0.5 || (fraction == 0.5 && rounded % 2 != 0)) ++rounded;
    return rounded;
}

std::uint8_t LowByte(long long value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

bool IsDark(ColorRef colour)
{
    return (colour & 0xFF) == 0;
}

} // namespace

void TDemineurInteractor::PrepareReading()
{
    RefreshWindow(desktop_, Handle);
    desktop_.SetFocus(Handle);
}

std::uint8_t TDemineurInteractor::ReadBoardSize()
{
    if (Handle == 0) return MSI_ERROR;
    PrepareReading();
    WinRect client{};
    if (!desktop_.GetClientRect(Handle, &client)) return MSI_ERROR;
    // In floating point, so that a client area between two board sizes
    // rounds instead of truncating.
    const double columns = (static_cast<double>(client.right) - kFrameWidth) / kSquareSize;
    const double rows = std::fabs(static_cast<double>(client.bottom) - kFrameHeight) / kSquareSize;
    Width = LowByte(RoundHalfToEven(columns));
    Height = LowByte(RoundHalfToEven(rows));
    return MSI_OK;
}

std::uint8_t TDemineurInteractor::GetSymbol(std::uint8_t x, std::uint8_t y)
{
    if (Handle == 0) return MSI_ERROR;
    PrepareReading();
    const WindowDc dc(desktop_, Handle, DC);
    if (!dc) return MSI_ERROR;

    const int x0 = kBoardLeft + kSquareSize * x;
    const int y0 = kBoardTop + kSquareSize * y;
    const ColorRef first = desktop_.GetPixel(DC, x0 + kFirstProbeDx, y0 + kFirstProbeDy);
    for (const NumberColour& number : kNumberColours)
        if (first == number.colour) return number.symbol;
    if (first == kBlack) {
        const ColorRef second = desktop_.GetPixel(DC, x0 + kBlackSecondProbe, y0 + kBlackSecondProbe);
        if (second == kWhite) return MSI_MINE;
        if (second == kPureRed) return MSI_FLAG;
        return 7;
    }
    if (first == kLightGrey) return desktop_.GetPixel(DC, x0, y0) == kWhite ? MSI_BLANK : 0;
    return MSI_ERROR; // CLR_INVALID among the rest
}

std::uint16_t TDemineurInteractor::ReadDigit(std::int16_t x, std::int16_t y)
{
    if (Handle == 0) return 0;
    PrepareReading();
    const WindowDc dc(desktop_, Handle, DC);
    if (!dc) return 0;

    int pattern = 0;
    for (const SegmentProbe& probe : SegmentProbes) {
        const bool lit = desktop_.GetPixel(DC, x + probe.dx, y + probe.dy) == kPureRed;
        pattern = 2 * pattern + (lit ? 1 : 0);
    }
    for (std::uint16_t digit = 0; digit < kDigitPatterns.size(); ++digit)
        if (pattern == kDigitPatterns[digit]) return digit;
    return 0; // dark, partly lit or otherwise no digit
}

std::uint16_t TDemineurInteractor::ReadMineCounter()
{
    if (Handle == 0) return 0;
    std::uint16_t value = 0;
    for (int place = 0; place < 3; ++place) {
        const auto left = static_cast<std::int16_t>(kCounterLeft + kCounterDigitStep * place);
        value = static_cast<std::uint16_t>(10 * value + ReadDigit(left, kCounterTop));
    }
    return value;
}

TDemineurInteractor::FaceReading TDemineurInteractor::ReadFaceOf(WndHandle window)
{
    RefreshWindow(desktop_, window);
    WinRect client{};
    if (!desktop_.GetClientRect(window, &client)) return FaceReading::Unreadable;
    // Too small for a board of one square: no game.
    if (client.right < kFrameWidth + kSquareSize || client.bottom < kFrameHeight + kSquareSize)
        return FaceReading::NotAFace;
    const long long columns = RoundHalfToEven((static_cast<double>(client.right) - kFrameWidth) / kSquareSize);
    DcHandle dcField = 0;
    const WindowDc dc(desktop_, window, dcField);
    if (!dc) return FaceReading::Unreadable;

    const int faceX = 8 * static_cast<int>(columns) + 8;
    const std::array<ColorRef, 3> probes{desktop_.GetPixel(dcField, faceX, kFaceProbeTop),
                                         desktop_.GetPixel(dcField, faceX + 1, kFaceProbeTop + 1),
                                         desktop_.GetPixel(dcField, faceX, kFaceProbeTop + 2)};
    if (std::find(probes.begin(), probes.end(), CLR_INVALID) != probes.end()) return FaceReading::Unreadable;
    const bool faceColours = std::all_of(probes.begin(), probes.end(),
                                         [](ColorRef probe) { return probe == kFaceYellow || probe == kBlack; });
    const bool yellow = std::find(probes.begin(), probes.end(), kFaceYellow) != probes.end();
    return faceColours && yellow ? FaceReading::GameFace : FaceReading::NotAFace;
}

std::uint8_t TDemineurInteractor::GetGameState()
{
    if (Handle == 0) return MSI_ERROR;
    PrepareReading();
    const WindowDc dc(desktop_, Handle, DC);
    if (!dc) return MSI_ERROR;

    const int faceX = 8 * Width + 8;
    const ColorRef f1 = desktop_.GetPixel(DC, faceX, kFaceProbeTop);
    const ColorRef f2 = desktop_.GetPixel(DC, faceX + 1, kFaceProbeTop + 1);
    const ColorRef f3 = desktop_.GetPixel(DC, faceX, kFaceProbeTop + 2);
    if (f1 == CLR_INVALID || f2 == CLR_INVALID || f3 == CLR_INVALID) return MSI_ERROR;
    if (!IsDark(f1) && IsDark(f2)) return IsDark(f3) ? MSI_LOST : MSI_WON;
    return MSI_PLAYING;
}
