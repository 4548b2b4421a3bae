// SPDX-License-Identifier: MIT
// A seeded batch on sim desktops, shared among threads: each game's mines
// and solver draws come from the run's seed and the game's number, so the
// games, their order in the log and the summary are the same whatever the
// number of threads, and a run cut into parts (shards) plays the same games
// as the whole.
#pragma once

#include <cstdint>
#include <functional>

#include "batch/batch_runner.h"
#include "sim/sim_desktop.h" // FirstUncoverRule, through the game it holds

struct SimBatchSettings {
    std::uint64_t seed = 1;
    std::int64_t runGames = 100; // the games of the whole seeded run
    // The part played: games first to last of the run (1-based, inclusive).
    std::int64_t firstGame = 1;
    std::int64_t lastGame = 100;
    int levelIndex = 0;
    int jobs = 1; // threads, each with its own sim desktop, game and solver
    // What the game's first uncover does with a mine under it (the game's
    // own rule unless a measurement asks for the other).
    FirstUncoverRule firstUncoverRule = FirstUncoverRule::MoveToTopLeft;
    // Called once on each thread's solver (to choose the engine, or set
    // switches); called on several threads at once.
    std::function<void(TMinesweeperAI&)> prepareSolver;
    // Asked by every thread before each game and at each turn: once it
    // answers true no game is begun and the games in play are left; the
    // summary of the games finished follows one stop line.
    std::function<bool()> stopRequested;
};

// Games first to last of a run of `games` cut into `parts` equal parts,
// for part `part` (1 to parts).
void ShardRange(std::int64_t games, int part, int parts, std::int64_t& first, std::int64_t& last);

// Plays the part and writes, through the callbacks and in the games'
// order, each game's trace lines, its report (number counted from 1 within
// the part) and at the end the summary of the part. The callbacks are
// called one at a time, from any of the threads.
BatchOutcome RunSimBatch(const SimBatchSettings& settings, const BatchCallbacks& callbacks);
