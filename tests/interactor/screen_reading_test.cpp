// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/codes.h"
#include "interactor/demineur_interactor.h"
#include "interactor/fake_game_window.h"
#include "platform/win_values.h"
#include "screen/game_screen.h"

namespace {

constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kBlack = 0x000000;
constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kGrey = 0x808080;
constexpr ColorRef kLightGrey = 0xC0C0C0;
constexpr ColorRef kYellow = 0x00FFFF;

class ScreenReading : public testing::Test {
protected:
    ScreenReading()
    {
        ShowGameWindow(desktop);
        desktop.otherPixels = kLightGrey;
    }
    TDemineurInteractor& Connected()
    {
        interactor = std::make_unique<TDemineurInteractor>(desktop);
        desktop.calls.clear();
        return *interactor;
    }
    FakeWindow& Window() { return desktop.windows.front(); }

    RecordingDesktop desktop;
    std::unique_ptr<TDemineurInteractor> interactor;
};

// --- ReadBoardSize ---------------------------------------------------------

struct SizeCase {
    int clientWidth;
    int clientHeight;
    int columns;
    int rows;
};

TEST_F(ScreenReading, BoardSizeRoundsHalvesToEven)
{
    const SizeCase cases[] = {
        {164, 207, 9, 9},       {500, 319, 30, 16}, {276, 319, 16, 16}, // the three levels
        {36, 79, 1, 1},         {44, 207, 2, 9},    {60, 207, 2, 9},    // one square; 1.5, 2.5
        {163, 206, 9, 9},       {172, 215, 10, 10},                     // 8.9375 -> 9, 9.5 -> 10
        {4100, 4143, 255, 255},                                         // the largest board
    };
    TDemineurInteractor& game = Connected();
    for (const SizeCase& c : cases) {
        Window().client = {0, 0, c.clientWidth, c.clientHeight};
        game.Capture();
        EXPECT_EQ(game.ReadBoardSize(), MSI_OK);
        EXPECT_EQ(game.Width, c.columns) << c.clientWidth << " x " << c.clientHeight;
        EXPECT_EQ(game.Height, c.rows) << c.clientWidth << " x " << c.clientHeight;
        EXPECT_EQ(game.GetWidth(), c.columns);
        EXPECT_EQ(game.GetHeight(), c.rows);
    }
}

// A client area that holds no board (too small for one square, larger than
// any board) is no size to take: cut to 8 bits, 256 columns read as none and
// a width short of one square as 255. The window search passes such a
// window over by the same rule.
TEST_F(ScreenReading, AClientAreaThatHoldsNoBoardFailsAndKeepsTheOldSize)
{
    const SizeCase noBoard[] = {
        {35, 207, 0, 0},   {28, 207, 0, 0},   {4, 207, 0, 0},     {-4, 207, 0, 0}, {0, 0, 0, 0}, // too narrow
        {164, 78, 0, 0},   {164, 47, 0, 0},                                                      // too low
        {4116, 207, 0, 0}, {164, 4159, 0, 0}, {4116, 4159, 0, 0},                                // 256 columns or rows
    };
    TDemineurInteractor& game = Connected();
    ASSERT_EQ(game.ReadBoardSize(), MSI_OK);
    for (const SizeCase& c : noBoard) {
        Window().client = {0, 0, c.clientWidth, c.clientHeight};
        game.Capture();
        EXPECT_EQ(game.ReadBoardSize(), MSI_ERROR) << c.clientWidth << " x " << c.clientHeight;
        EXPECT_EQ(game.Width, 9) << c.clientWidth << " x " << c.clientHeight;
        EXPECT_EQ(game.Height, 9) << c.clientWidth << " x " << c.clientHeight;
    }
}

// A turn's readings (board size, counter, every square, face) decode one
// picture; the first reading after input, a wait or a placement takes a new
// one. The window is asked for the focus once per picture.
TEST_F(ScreenReading, TheReadingsOfATurnDecodeOnePictureTakenAgainOnlyAfterAChange)
{
    TDemineurInteractor& game = Connected();
    const auto readTurn = [&] {
        game.ReadMineCounter();
        ASSERT_EQ(game.ReadBoardSize(), MSI_OK);
        for (std::uint8_t y = 0; y < game.Height; ++y)
            for (std::uint8_t x = 0; x < game.Width; ++x) game.GetSymbol(x, y);
        game.GetGameState();
    };
    const struct {
        const char* what;
        std::function<void()> change;
        int pictures; // taken by the reading after the change
    } cases[] = {
        {"nothing", [] {}, 0},
        {"a click", [&] { game.ClickSquare(1, 1, false); }, 1},
        {"a mark", [&] { game.ClickSquare(1, 1, true); }, 1},
        {"a new game", [&] { game.NewGame(); }, 1},
        {"a wait", [&] { game.Sleep(10); }, 1},
        {"the window placed", [&] { game.PlaceWindow(HWND_TOPMOST); }, 1},
        {"a new picture asked for", [&] { game.Capture(); }, 0},
    };
    readTurn();
    for (const auto& c : cases) {
        c.change();
        desktop.calls.clear();
        readTurn();
        EXPECT_EQ(desktop.CountCalls("CaptureClient(10)"), c.pictures) << c.what;
        EXPECT_EQ(desktop.CountCalls("SetFocus(10)"), c.pictures) << c.what;
        EXPECT_EQ(desktop.CountCalls("GetClientRect"), 0) << c.what << ": the size is the picture's";
    }
}

// A screen that changes its size during a batch (a new mode, a monitor
// unplugged) can leave the window where nothing of it shows: the next size
// reading places it again on the screen as it is, once.
TEST_F(ScreenReading, AWindowOnAScreenThatChangedItsSizeIsPlacedAgainOnIt)
{
    desktop.horizontalMm = 508; // 1920 x 1200 at 96 dpi
    desktop.verticalMm = 317;
    desktop.horizontalPixels = 1920;
    desktop.verticalPixels = 1200;
    Window().client = {0, 0, 500, 319};
    desktop.pixels.clear();
    ShowGameFace(desktop, 30, 16);
    TDemineurInteractor& game = Connected();
    ASSERT_EQ(game.Handle, kGameWindow);
    ASSERT_EQ(game.ReadBoardSize(), MSI_OK);
    EXPECT_EQ(desktop.CountCalls("SetWindowPos"), 0) << "the screen it was placed on";

    desktop.horizontalMm = 270; // 1024 x 768
    desktop.verticalMm = 203;
    desktop.horizontalPixels = 1024;
    desktop.verticalPixels = 768;
    ASSERT_EQ(game.ReadBoardSize(), MSI_OK);
    EXPECT_EQ(desktop.CallsStartingWith("SetWindowPos"),
              std::vector<std::string>{"SetWindowPos(10,-1,203,270,0,0,65)"});
    ASSERT_EQ(game.ReadBoardSize(), MSI_OK);
    EXPECT_EQ(desktop.CountCalls("SetWindowPos"), 1) << "placed once for the new screen";
}

// A level's command resizes the game's window where it stands: on a wide
// screen an expert window at the place where the beginner window fitted
// runs off the bottom. The size reading places it again, only when its size
// changed since the last placement.
TEST_F(ScreenReading, AWindowThatChangedItsSizeIsPlacedAgainOnTheScreen)
{
    desktop.horizontalMm = 1016; // two 1080p screens side by side
    desktop.verticalMm = 285;
    desktop.horizontalPixels = 3840;
    desktop.verticalPixels = 1080;
    TDemineurInteractor& game = Connected();
    ASSERT_EQ(game.ReadBoardSize(), MSI_OK);
    EXPECT_EQ(desktop.CountCalls("SetWindowPos"), 0) << "the size it was placed with";

    Window().client = {0, 0, 500, 319};
    game.Capture();
    ASSERT_EQ(game.ReadBoardSize(), MSI_OK);
    EXPECT_EQ(desktop.CallsStartingWith("SetWindowPos"),
              std::vector<std::string>{"SetWindowPos(10,-1,285,697,0,0,65)"}); // 1080 - 319 - 64
    EXPECT_EQ(game.Width, 30);
    ASSERT_EQ(game.ReadBoardSize(), MSI_OK);
    EXPECT_EQ(desktop.CountCalls("SetWindowPos"), 1) << "placed once for its new size";
}

TEST_F(ScreenReading, BoardSizeFailsOnlyWhenTheClientAreaCannotBeReadAndKeepsTheOldSize)
{
    TDemineurInteractor& game = Connected();
    ASSERT_EQ(game.ReadBoardSize(), MSI_OK);
    Window().client = {0, 0, 500, 319};
    Window().clientRectFails = true;
    game.Capture();
    EXPECT_EQ(game.ReadBoardSize(), MSI_ERROR);
    EXPECT_EQ(game.Width, 9);
    EXPECT_EQ(game.Height, 9);
}

// --- GetSymbol -------------------------------------------------------------

struct SymbolCase {
    const char* what;
    ColorRef firstProbe;       // at (9, 11) from the square's origin
    ColorRef blackSecondProbe; // at (6, 6)
    ColorRef topLeft;          // at (0, 0)
    std::uint8_t expected;
};

TEST_F(ScreenReading, SymbolFollowsTheColourTableWithExactColours)
{
    const SymbolCase cases[] = {
        {"blue 1", 0xFF0000, kBlack, kGrey, 1},
        {"green 2", 0x008000, kBlack, kGrey, 2},
        {"red 3", 0x0000FF, kBlack, kGrey, 3},
        {"navy 4", 0x800000, kBlack, kGrey, 4},
        {"maroon 5", 0x000080, kBlack, kGrey, 5},
        {"teal 6", 0x808000, kBlack, kGrey, 6},
        {"black 7", kBlack, kBlack, kGrey, 7},
        {"black 7 beside an unreadable pixel", kBlack, CLR_INVALID, kGrey, 7},
        {"mine", kBlack, kWhite, kGrey, MSI_MINE},
        {"flag", kBlack, kRed, kGrey, MSI_FLAG},
        {"grey 8", kGrey, kWhite, kWhite, 8},
        {"covered", kLightGrey, kBlack, kWhite, MSI_BLANK},
        {"empty", kLightGrey, kBlack, kGrey, 0},
        {"empty beside an unreadable pixel", kLightGrey, kBlack, CLR_INVALID, 0},
        {"one step from red", 0x0000FE, kWhite, kWhite, MSI_ERROR},
        {"one step from light grey", 0xC0C0C1, kWhite, kWhite, MSI_ERROR},
        {"blue with a high byte", 0x01FF0000, kWhite, kWhite, MSI_ERROR},
        {"white", kWhite, kWhite, kWhite, MSI_ERROR},
        {"unreadable", CLR_INVALID, kWhite, kWhite, MSI_ERROR},
    };
    TDemineurInteractor& game = Connected();
    const int x0 = layout::SquareLeft(3), y0 = layout::SquareTop(2); // square (3, 2)
    for (const SymbolCase& c : cases) {
        desktop.pixels = {
            {{x0 + 9, y0 + 11}, c.firstProbe}, {{x0 + 6, y0 + 6}, c.blackSecondProbe}, {{x0, y0}, c.topLeft}};
        game.Capture();
        EXPECT_EQ(game.GetSymbol(3, 2), c.expected) << c.what;
    }
}

// A square beyond the board, or a window whose client area cannot be read,
// lies outside the picture: nothing there reads.
TEST_F(ScreenReading, WhatLiesOutsideThePictureReadsNothing)
{
    TDemineurInteractor& game = Connected();
    EXPECT_EQ(game.GetSymbol(255, 255), MSI_ERROR);
    ASSERT_NE(game.GetSymbol(0, 0), MSI_ERROR);
    Window().clientRectFails = true;
    game.Capture();
    EXPECT_EQ(game.GetSymbol(0, 0), MSI_ERROR);
    EXPECT_EQ(game.ReadDigit(17, 17), 0);
    EXPECT_EQ(game.GetGameState(), MSI_ERROR);
    EXPECT_EQ(game.ReadBoardSize(), MSI_ERROR);
}

// --- ReadDigit and ReadMineCounter ----------------------------------------

// Seven-segment shapes by segment: a top, b upper right, c lower right,
// d bottom, e lower left, f upper left, g middle.
struct SegmentPlace {
    char name;
    int dx;
    int dy;
};
constexpr SegmentPlace kSegments[] = {{'a', 6, 2},  {'f', 2, 6},  {'g', 6, 11}, {'e', 2, 16},
                                      {'d', 6, 20}, {'b', 10, 6}, {'c', 10, 16}};
const char* const kDigitShapes[] = {"abcdef", "bc",     "abged", "abgcd",   "fgbc",
                                    "afgcd",  "afgedc", "abc",   "abcdefg", "abcdfg"};

void DrawDigit(RecordingDesktop& desktop, int x, int y, const std::string& lit, ColorRef litColour = kRed)
{
    for (const SegmentPlace& segment : kSegments)
        desktop.pixels[{x + segment.dx, y + segment.dy}] =
            lit.find(segment.name) != std::string::npos ? litColour : kBlack;
}

TEST_F(ScreenReading, EveryDigitShapeReadsAsItsDigit)
{
    TDemineurInteractor& game = Connected();
    for (std::uint16_t digit = 0; digit < 10; ++digit) {
        DrawDigit(desktop, 30, 17, kDigitShapes[digit]);
        game.Capture();
        EXPECT_EQ(game.ReadDigit(30, 17), digit) << kDigitShapes[digit];
    }
}

TEST_F(ScreenReading, ShapesThatAreNoDigitReadAsZero)
{
    struct Case {
        const char* lit;
        ColorRef colour;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {"abcdefg", kRed, 8},     // all lit
        {"abcdef", kRed, 0},      // all but the middle
        {"abc", kRed, 7},         // top and the two right
        {"", kRed, 0},            // none
        {"g", kRed, 0},           // the middle alone: a minus sign
        {"ab", kRed, 0},          // a 7 half drawn
        {"c", kRed, 0},           // a 1 half drawn
        {"abcdefg", 0x0000FE, 0}, // lit in a near-red counts as unlit
        {"abcdefg", CLR_INVALID, 0},
    };
    TDemineurInteractor& game = Connected();
    for (const Case& c : cases) {
        DrawDigit(desktop, 43, 17, c.lit, c.colour);
        game.Capture();
        EXPECT_EQ(game.ReadDigit(43, 17), c.expected) << '"' << c.lit << '"' << std::hex << c.colour;
    }
}

TEST_F(ScreenReading, CounterReadsItsThreeDigitsHundredsFirst)
{
    struct Case {
        const char* hundreds;
        const char* tens;
        const char* units;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {kDigitShapes[0], kDigitShapes[4], kDigitShapes[0], 40},
        {kDigitShapes[0], kDigitShapes[1], kDigitShapes[0], 10},
        {kDigitShapes[0], kDigitShapes[9], kDigitShapes[9], 99},
        {kDigitShapes[9], kDigitShapes[9], kDigitShapes[9], 999},
        {kDigitShapes[1], kDigitShapes[2], kDigitShapes[3], 123},
        {"", kDigitShapes[4], kDigitShapes[0], 40}, // a place with no segment lit reads 0
        {"g", kDigitShapes[0], kDigitShapes[5], 5}, // a minus sign reads 0
    };
    TDemineurInteractor& game = Connected();
    for (const Case& c : cases) {
        DrawDigit(desktop, 17, 17, c.hundreds);
        DrawDigit(desktop, 30, 17, c.tens);
        DrawDigit(desktop, 43, 17, c.units);
        game.Capture();
        EXPECT_EQ(game.ReadMineCounter(), c.expected);
    }
}

// --- GetGameState ----------------------------------------------------------

struct FaceCase {
    const char* what;
    ColorRef f1;
    ColorRef f2;
    ColorRef f3;
    std::uint8_t expected;
};

class FaceReading : public ScreenReading, public testing::WithParamInterface<FaceCase> {};

TEST_P(FaceReading, ProbesTheFaceLeftOfTheCentreOfTheBoardLastRead)
{
    const FaceCase& c = GetParam();
    // Beginner and expert boards put the face at different places.
    for (const auto& [client, faceX] :
         {std::pair{WinRect{0, 0, 164, 207}, 80}, std::pair{WinRect{0, 0, 500, 319}, 248}}) {
        Window().client = client;
        // The smiling face and the frame, which the connection looks for.
        desktop.pixels.clear();
        ShowGameFace(desktop, (client.right - 20) / 16, (client.bottom - 63) / 16);
        TDemineurInteractor& game = Connected();
        ASSERT_EQ(game.Handle, kGameWindow);
        ASSERT_EQ(game.ReadBoardSize(), MSI_OK);
        desktop.pixels = {{{faceX, 30}, c.f1}, {{faceX + 1, 31}, c.f2}, {{faceX, 32}, c.f3}};
        game.Capture();
        EXPECT_EQ(game.GetGameState(), c.expected) << c.what << " on a board " << int(game.Width) << " wide";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, FaceReading,
    testing::Values(FaceCase{"lost: light dark dark", kYellow, kBlack, kBlack, MSI_LOST},
                    FaceCase{"won: light dark light", kYellow, kBlack, kYellow, MSI_WON},
                    FaceCase{"dark is the red byte alone", 0x0000FF01, 0x00FFFF00, 0x00FF00FF, MSI_WON},
                    FaceCase{"a red byte of 0 under blue and green is dark", kWhite, 0x00FFFF00, 0x00FFFF00, MSI_LOST},
                    FaceCase{"dark F1, lost below", kBlack, kBlack, kBlack, MSI_PLAYING},
                    FaceCase{"dark F1, won below", kBlack, kBlack, kYellow, MSI_PLAYING},
                    FaceCase{"all light: the smiling face", kYellow, kYellow, kYellow, MSI_PLAYING},
                    FaceCase{"light F2", kYellow, kYellow, kBlack, MSI_PLAYING},
                    FaceCase{"F1 unreadable", CLR_INVALID, kBlack, kBlack, MSI_ERROR},
                    FaceCase{"F2 unreadable", kYellow, CLR_INVALID, kYellow, MSI_ERROR},
                    FaceCase{"F3 unreadable", kYellow, kBlack, CLR_INVALID, MSI_ERROR}),
    [](const testing::TestParamInfo<FaceCase>& info) { return "Case" + std::to_string(info.index); });

} // namespace
