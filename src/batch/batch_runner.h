// SPDX-License-Identifier: MIT
// A batch of games in one game window, and its statistics and summary.
// Free of any toolkit: the window and demineur-batch both drive it and see
// its progress through callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "solver/minesweeper_ai.h"

class Desktop;

// One finished game of the batch, reported once, after its statistics are
// counted. The fronts derive their progress from it.
struct GameReport {
    std::int64_t number = 0;                // 1 to games: this game's place in the batch
    std::int64_t games = 0;                 // N, the size of the batch
    std::uint8_t result = 0;                // MSI_WON, MSI_LOST, or MSI_ERROR for a game given up
    std::uint32_t playTimeMs = 0;           // PlayGame's time by the tick counter
    std::int16_t up = 0;                    // moves by unit propagation
    std::int16_t c = 0;                     // moves by contradiction
    std::int16_t p = 0;                     // moves by a guess on probability
    std::int64_t wonSoFar = 0;              // games won in the batch, this one included
    GiveUpCause giveUp = GiveUpCause::None; // why a game of result MSI_ERROR was given up
};

struct BatchCallbacks {
    std::function<void(const std::string& line)> log; // one line of the runner; may be empty
    // The solver's trace lines; when unset they go to log as well.
    std::function<void(const std::string& line)> trace;
    // The one line of a batch that did not begin (another batch playing on
    // the screen, no game window): when unset it goes to log as well.
    // demineur-batch prints it as its error.
    std::function<void(const std::string& line)> notBegun;
    // The lines that close a batch that began: why it ended and its summary.
    // When unset they go to log as well; the window keeps them when it lets
    // older lines go.
    std::function<void(const std::string& line)> closing;
    std::function<void(const GameReport& report)> gameFinished;
};

struct BatchSettings {
    std::int32_t games = 100; // N: 1 to 1,000,000
    int levelIndex = 0;       // 0 beginner, 1 intermediate, 2 expert
    // Called once on the new solver before the first game, to change its
    // switches (tests turn StopOnGuess or ShowEachGame on).
    std::function<void(TMinesweeperAI&)> prepareSolver;
    // Called before each game's new-game command with the game's place in
    // the batch (1 to games), to seed it (runs that give each game its own
    // seeds).
    std::function<void(TMinesweeperAI&, std::int64_t game)> beforeGame;
    // Asked before each game and at each turn of a game, from the batch's
    // thread: once it answers true the batch stops, the game in play is
    // left as it stands and counts nothing, and the summary follows. Set it
    // from another thread or a signal handler through an atomic flag.
    std::function<bool()> stopRequested;
};

// Why a batch ended. The first three leave no game played and no summary.
enum class BatchEnd {
    AnotherPlayer,  // another batch was playing on this screen: nothing was touched
    DisplayGone,    // the window system stopped answering while the game was looked for
    NoGameWindow,   // none was found, and the game could not be started or showed none
    Played,         // every game asked for reached a result
    Stopped,        // stopRequested answered true (Ctrl+C, Esc, the window closed)
    GameWindowLost, // the game window went away during the batch
    NewGameRefused, // the game did not start a new game after a game
    LevelNotKept,   // the game's level could not be chosen again
    GaveUp,         // several games in a row could not be played
    Inconsistency,  // a game came back still in progress
};

// What a batch did, for callers that need more than the log.
struct BatchOutcome {
    BatchEnd end = BatchEnd::Played;
    std::int64_t played = 0; // games that reached a result
    std::int64_t won = 0;
    // When the game could not be started: the folder it was to start in
    // (the Windows directory; "." for our own) and the system's error code
    // for the start (0 when it did not say).
    std::string startFailedIn;
    std::uint32_t startError = 0;
    // A search for the game cut short at its time bound (no game started
    // then), and the windows it looked at.
    TDemineurInteractor::SearchEnd searchEnd = TDemineurInteractor::SearchEnd::Complete;
    std::uint32_t searchWindows = 0;
    // No game was started because a window titled as the game that could
    // not be read (covered, or for a cause not told) was passed over.
    bool gameUnreadable = false;

    bool Began() const
    {
        return end != BatchEnd::AnotherPlayer && end != BatchEnd::DisplayGone && end != BatchEnd::NoGameWindow;
    }
};

// The line that says why a batch of `games` games ended before its end (an
// empty text for BatchEnd::Played), as the log shows it: before the summary
// for a batch that began, alone for one that did not.
std::string BatchEndLine(const BatchOutcome& outcome, std::int64_t games);

// Plays the batch: creates one solver (which connects to the game), selects
// the level, plays N games and writes the summary. The random source is
// handed to the solver (tests and replayable runs pass a seeded one).
BatchOutcome RunBatch(Desktop& desktop, const BatchSettings& settings, const BatchCallbacks& callbacks,
                      RandomIndexSource random = ClockSeededRandom());
