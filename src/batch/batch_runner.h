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

struct BatchCallbacks {
    std::function<void(const std::string& line)> log; // one line of the runner; may be empty
    // The solver's trace lines; when unset they go to log as well.
    std::function<void(const std::string& line)> trace;
    std::function<void(int minimum, int maximum)> progressRange;
    std::function<void(int position)> progressPosition;
    std::function<void(const std::string& caption)> caption; // "Partie %d/%d"
    std::function<void()> repaint;                           // once after each game
    // After each counted game: games finished so far and games won so far.
    std::function<void(std::int64_t finished, std::int64_t won)> gameFinished;
};

struct BatchSettings {
    std::int32_t games = 100; // N: 1 to 1,000,000
    int levelIndex = 0;       // 0 beginner, 1 intermediate, 2 expert
    // Called once on the new solver before the first game, to change its
    // switches (tests turn StopOnGuess or ShowEachGame on).
    std::function<void(TMinesweeperAI&)> prepareSolver;
};

// What a batch did, for callers that need more than the log.
struct BatchOutcome {
    bool connected = false;      // a game window was found or started
    bool gameWindowLost = false; // the game window vanished during the batch
    bool newGameRefused = false; // no new game could be started after a game
    bool gaveUp = false;         // several games in a row could not be played
    bool inconsistency = false;  // a game returned still in progress
    std::int64_t played = 0;     // games that reached a result
    std::int64_t won = 0;
};

// Plays the batch: creates one solver (which connects to the game), selects
// the level, plays N games and writes the summary. The random source is
// handed to the solver (tests and replayable runs pass a seeded one).
BatchOutcome RunBatch(Desktop& desktop, const BatchSettings& settings, const BatchCallbacks& callbacks,
                      RandomIndexSource random = ClockSeededRandom());
