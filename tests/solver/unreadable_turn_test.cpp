// SPDX-License-Identifier: MIT
// The game loop's decision on a turn whose board could not be read, alone:
// when it reads again, waits for a locked screen or abandons the game, and
// which line it writes, at each side of the bound of unreadable turns.
#include <gtest/gtest.h>

#include <string>

#include "solver/unreadable_turn.h"

namespace {

using Fit = TDemineurInteractor::WindowFit;
using Step = UnreadableVerdict::Step;

struct UnreadableCase {
    const char* name;
    UnreadableTurn turn;
    Step step;
    std::string line;
};

const std::string kRepaintAgain =
    "The game did not repaint its window: no move is made, the board is read again in 500 ms.";

const UnreadableCase kCases[] = {
    {"FirstTurnNotRepainted", {.turnsInARow = 1, .squares = 81}, Step::ReadAgain, kRepaintAgain},
    {"FirstTurnSomeSquares",
     {.turnsInARow = 1, .unreadableSquares = 27, .squares = 81},
     Step::ReadAgain,
     "27 squares could not be read: no move is made, the board is read again in 500 ms."},
    // The last turn before the bound still reads again, whatever the window.
    {"NinthTurnReadsAgain",
     {.turnsInARow = 9, .unreadableSquares = 81, .squares = 81, .minimised = true, .fit = Fit::OffScreen},
     Step::ReadAgain,
     "81 squares could not be read: no move is made, the board is read again in 500 ms."},
    {"TenthTurnMinimised",
     {.turnsInARow = 10, .unreadableSquares = 81, .squares = 81, .minimised = true, .fit = Fit::OffScreen},
     Step::Abandon,
     "The game window is minimised and could not be restored: this game is abandoned."},
    {"TenthTurnNotRepainted",
     {.turnsInARow = 10, .squares = 81, .fit = Fit::HeldSmaller},
     Step::Abandon,
     "The game did not repaint its window for 10 turns (it is not answering): this game is abandoned."},
    {"TenthTurnNoSquare",
     {.turnsInARow = 10, .unreadableSquares = 480, .squares = 480, .fit = Fit::Fits},
     Step::Abandon,
     "No square of the board could be read for 10 turns (the game window is covered, off the screen or not "
     "answering): this game is abandoned."},
    {"TenthTurnNoSquareHeldSmaller",
     {.turnsInARow = 10, .unreadableSquares = 480, .squares = 480, .fit = Fit::HeldSmaller},
     Step::Abandon,
     "No square of the board could be read for 10 turns (the window manager keeps the game window smaller than "
     "the game): this game is abandoned."},
    {"TenthTurnSomeSquares",
     {.turnsInARow = 10, .unreadableSquares = 27, .squares = 81, .fit = Fit::Unknown},
     Step::Abandon,
     "27 of the board's 81 squares could not be read for 10 turns (covered by another window or off the screen): "
     "this game is abandoned."},
    {"TenthTurnSomeSquaresOffScreen",
     {.turnsInARow = 10, .unreadableSquares = 80, .squares = 81, .fit = Fit::OffScreen},
     Step::Abandon,
     "80 of the board's 81 squares could not be read for 10 turns (the game window lies off the screen, and the "
     "window manager did not move it onto it): this game is abandoned."},
    // Past the bound (a count that was not reset) the game is still given up.
    {"EleventhTurn",
     {.turnsInARow = 11, .unreadableSquares = 1, .squares = 81},
     Step::Abandon,
     "1 of the board's 81 squares could not be read for 10 turns (covered by another window or off the screen): "
     "this game is abandoned."},
    // A locked screen is waited for, at the bound as before it.
    {"LockedFirstTurn",
     {.screenLocked = true, .turnsInARow = 1, .unreadableSquares = 81, .squares = 81},
     Step::WaitForUnlock,
     ""},
    {"LockedTenthTurn",
     {.screenLocked = true, .turnsInARow = 10, .unreadableSquares = 81, .squares = 81, .minimised = true},
     Step::WaitForUnlock,
     ""},
};

TEST(UnreadableTurn, ReadsAgainWaitsOrAbandonsWithItsLine)
{
    for (const UnreadableCase& c : kCases) {
        const UnreadableVerdict verdict = DecideUnreadableTurn(c.turn);
        EXPECT_EQ(verdict.step, c.step) << c.name;
        EXPECT_EQ(verdict.line, c.line) << c.name;
    }
}

} // namespace
