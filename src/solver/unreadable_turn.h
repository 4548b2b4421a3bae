// SPDX-License-Identifier: MIT
// What the game loop does with a turn whose board it could not read (some
// square unreadable, or a reading whose repaint failed): read again after a
// pause, wait for a locked screen, or abandon the game, and the line that
// says so. Decided from what the turn saw alone: it reads, waits and writes
// nothing, so that every case and bound can be tried without a game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "interactor/demineur_interactor.h"

// A snapshot with unreadable squares (the window is covered in part or in
// whole, off the screen, minimised, or the game does not answer its
// repaints) is never acted on: its moves are dropped, and the board is read
// again after a pause, so that a short cover or pause does not lose the
// game. The game is given up after this many such turns in a row: about 5
// seconds of pauses, plus what the reads themselves wait.
constexpr int kMaxUnreadableTurns = 10;
constexpr std::uint32_t kUnreadablePauseMs = 500;

// While a screen saver or a locker holds the screen, nothing can be read and
// nothing is lost by waiting: the game loop (and a batch that starts on a
// locked screen) looks this often whether the screen is back. The wait has
// no bound of its own (a person may lock the screen for a night); a stop
// request, a closed game or a display that went away ends it.
constexpr std::uint32_t kLockedPauseMs = 500;
// The lines at the two ends of that wait.
inline constexpr const char* kScreenLockedLine = "The screen is locked: the batch waits until it is unlocked.";
inline constexpr const char* kScreenUnlockedLine = "The screen is unlocked: the batch goes on.";

// What one unreadable turn saw.
struct UnreadableTurn {
    // A screen saver or a locker holds the screen.
    bool screenLocked = false;
    // The unreadable turns in a row, this one included (1 for the first).
    int turnsInARow = 0;
    // The squares that could not be read, of the board's squares; none when
    // every square was read but a repaint failed.
    std::size_t unreadableSquares = 0;
    std::size_t squares = 0;
    // The game window's state, asked only for a turn that abandons the
    // game: they choose its line, never whether it is abandoned.
    bool minimised = false;
    TDemineurInteractor::WindowFit fit = TDemineurInteractor::WindowFit::Unknown;
};

struct UnreadableVerdict {
    enum class Step {
        ReadAgain,     // no move; the board is read again after kUnreadablePauseMs
        WaitForUnlock, // the game is waited for until the screen is unlocked
        Abandon,       // the game is abandoned
    };
    Step step = Step::ReadAgain;
    // ReadAgain: the trace line of the turn; Abandon: the line that says why
    // the game is abandoned; WaitForUnlock: empty (the wait writes its own).
    std::string line;
};

UnreadableVerdict DecideUnreadableTurn(const UnreadableTurn& turn);
