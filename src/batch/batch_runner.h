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
    std::int64_t number = 0;      // 1 to games: this game's place in the batch
    std::int64_t games = 0;       // N, the size of the batch
    std::uint8_t result = 0;      // MSI_WON, MSI_LOST, or MSI_ERROR for a game given up
    std::uint32_t playTimeMs = 0; // PlayGame's time by the tick counter
    std::int16_t up = 0;          // moves by unit propagation
    std::int16_t c = 0;           // moves by contradiction
    std::int16_t p = 0;           // moves by a guess on probability
    std::int64_t wonSoFar = 0;    // games won in the batch, this one included
};

struct BatchCallbacks {
    std::function<void(const std::string& line)> log; // one line of the runner; may be empty
    // The solver's trace lines; when unset they go to log as well.
    std::function<void(const std::string& line)> trace;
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

// What a batch did, for callers that need more than the log.
struct BatchOutcome {
    bool connected = false;      // a game window was found or started
    bool gameWindowLost = false; // the game window vanished during the batch
    bool newGameRefused = false; // no new game could be started after a game
    bool gaveUp = false;         // several games in a row could not be played
    bool inconsistency = false;  // a game returned still in progress
    bool stopped = false;        // stopRequested ended the batch early
    std::int64_t played = 0;     // games that reached a result
    std::int64_t won = 0;
    std::string startFailedIn; // the Windows directory the game could not be started in
};

// Plays the batch: creates one solver (which connects to the game), selects
// the level, plays N games and writes the summary. The random source is
// handed to the solver (tests and replayable runs pass a seeded one).
BatchOutcome RunBatch(Desktop& desktop, const BatchSettings& settings, const BatchCallbacks& callbacks,
                      RandomIndexSource random = ClockSeededRandom());
