// SPDX-License-Identifier: MIT
// The interactor against the real stand-in game, winmine.exe, on an X server
// (the test command provides a private one). Each test ends the games that
// it started.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/codes.h"
#include "interactor/demineur_interactor.h"
#include "platform/x11/x11_desktop.h"
#include "support/child_games.h"
#include "support/desktop_windows.h"
#include "support/wait.h"

namespace {

using namespace std::chrono_literals;

// Clicks and menu commands are sent without waiting for the game: the
// effect is looked for again until it shows, within a bound.
bool Eventually(const std::function<bool()>& condition)
{
    return WaitUntil(5s, condition, 20ms);
}

class InteractorOnX11 : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        desktop = X11Desktop::Open(nullptr, &error);
        ASSERT_NE(desktop, nullptr) << "no X server: " << error;
        // Another test's game would be found instead of a new one.
        ASSERT_TRUE(Eventually([&] { return NoGameWindow(); })) << "a game window is already open";
    }
    void TearDown() override
    {
        EndChildGames(RunningChildGames());
        if (desktop) {
            EXPECT_TRUE(Eventually([&] { return NoGameWindow(); }));
        }
    }
    bool NoGameWindow() { return !AnyGameWindow(*desktop); }
    int CountSquares(TDemineurInteractor& interactor, const std::function<bool(std::uint8_t)>& matches)
    {
        int count = 0;
        for (std::uint8_t y = 0; y < interactor.Height; ++y)
            for (std::uint8_t x = 0; x < interactor.Width; ++x) count += matches(interactor.GetSymbol(x, y));
        return count;
    }

    std::unique_ptr<X11Desktop> desktop;
};

bool IsCovered(std::uint8_t symbol)
{
    return symbol == MSI_BLANK;
}
bool IsNumber(std::uint8_t symbol)
{
    return symbol <= 8;
}

TEST_F(InteractorOnX11, ConstructionStartsTheGameFromTheBuildInTheWindowsDirectoryAndConnects)
{
    ASSERT_TRUE(RunningChildGames().empty());
    TDemineurInteractor interactor(*desktop);
    ASSERT_NE(interactor.Handle, 0u);

    const std::vector<pid_t> games = RunningChildGames();
    ASSERT_EQ(games.size(), 1u) << "the game is started once";
    EXPECT_EQ(CurrentFolderOf(games[0]), GetWindowsDir(*desktop));

    ASSERT_EQ(interactor.ReadBoardSize(), MSI_OK);
    EXPECT_EQ(interactor.GetWidth(), 9);
    EXPECT_EQ(interactor.GetHeight(), 9);
    EXPECT_EQ(CountSquares(interactor, IsCovered), 81);
    EXPECT_EQ(interactor.ReadMineCounter(), 10);
    EXPECT_EQ(interactor.GetGameState(), MSI_PLAYING);
}

TEST_F(InteractorOnX11, AClickUncoversSquaresThatReadAsNumbers)
{
    TDemineurInteractor interactor(*desktop);
    ASSERT_NE(interactor.Handle, 0u);
    ASSERT_EQ(interactor.ReadBoardSize(), MSI_OK);

    ASSERT_EQ(interactor.ClickSquare(4, 4, false), MSI_OK);
    ASSERT_TRUE(Eventually([&] { return interactor.GetSymbol(4, 4) != MSI_BLANK; }));
    EXPECT_TRUE(IsNumber(interactor.GetSymbol(4, 4))); // the first uncover never finds a mine
    const int numbers = CountSquares(interactor, IsNumber);
    const int covered = CountSquares(interactor, IsCovered);
    EXPECT_GE(numbers, 1);
    EXPECT_EQ(numbers + covered, 81) << "every square reads as a number or covered";
    EXPECT_EQ(interactor.GetGameState(), numbers + 10 == 81 ? MSI_WON : MSI_PLAYING);

    if (numbers + 10 == 81) return; // won at the first click: nothing left to flag

    // Every mine is still covered, so some square is: flag the first.
    int flagX = -1, flagY = -1;
    for (std::uint8_t i = 0; i < 81 && flagX < 0; ++i)
        if (interactor.GetSymbol(i % 9, i / 9) == MSI_BLANK) flagX = i % 9, flagY = i / 9;
    ASSERT_GE(flagX, 0);
    const auto fx = static_cast<std::uint8_t>(flagX), fy = static_cast<std::uint8_t>(flagY);
    ASSERT_EQ(interactor.ClickSquare(fx, fy, true), MSI_OK);
    ASSERT_TRUE(Eventually([&] { return interactor.GetSymbol(fx, fy) == MSI_FLAG; }));
    EXPECT_EQ(interactor.ReadMineCounter(), 9);
}

TEST_F(InteractorOnX11, TheExpertMenuItemGivesA30By16Board)
{
    TDemineurInteractor interactor(*desktop);
    ASSERT_NE(interactor.Handle, 0u);
    ASSERT_EQ(interactor.SelectGameMenuItem(4), MSI_OK);
    ASSERT_TRUE(Eventually([&] { return interactor.ReadBoardSize() == MSI_OK && interactor.Width == 30; }));
    EXPECT_EQ(interactor.GetWidth(), 30);
    EXPECT_EQ(interactor.GetHeight(), 16);
    EXPECT_EQ(CountSquares(interactor, IsCovered), 480);
    EXPECT_EQ(interactor.ReadMineCounter(), 99);
    EXPECT_EQ(interactor.GetGameState(), MSI_PLAYING);
}

TEST_F(InteractorOnX11, FoundUnderTheFrenchTitleWithoutStartingAnotherGame)
{
    // The command line is UTF-8; the window's title reaches us in Windows-1252.
    const pid_t game = StartChildGame({"--title", "D\xC3\xA9mineur"});
    ASSERT_NE(game, 0);
    ASSERT_TRUE(Eventually([&] { return VisibleWindowTitled(*desktop, "D\xE9mineur") != 0; }));
    const WndHandle window = VisibleWindowTitled(*desktop, "D\xE9mineur");

    TDemineurInteractor interactor(*desktop);
    EXPECT_EQ(interactor.Handle, window);
    EXPECT_EQ(RunningChildGames(), std::vector<pid_t>{game});
    ASSERT_EQ(interactor.ReadBoardSize(), MSI_OK);
    EXPECT_EQ(CountSquares(interactor, IsCovered), 81);
}

} // namespace
