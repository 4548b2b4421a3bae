// SPDX-License-Identifier: MIT
// The solver: a snapshot of the board, three strategies that decide the
// moves of a turn, and the game loop that plays one game to its end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/log_event.h"
#include "solver/move_queue.h"

class Desktop;
class TDemineurInteractor;

// Draws an index uniformly from 0 to count - 1 (count >= 2).
using RandomIndexSource = std::function<std::uint32_t(std::uint32_t count)>;
// The default source: a generator seeded afresh from the clock before each draw.
RandomIndexSource ClockSeededRandom();
// A reproducible source for tests and replayable runs.
RandomIndexSource SeededRandom(std::uint64_t seed);

class TMinesweeperAI {
public:
    // With a desktop, the solver creates its interactor, which finds or
    // starts the game at once. Without one (nullptr) it has no game: its
    // board is loaded directly (LoadBoard), for tests and benchmarks.
    explicit TMinesweeperAI(Desktop* desktop, RandomIndexSource random = ClockSeededRandom());
    // Defined where the interactor's type is complete; the members release
    // the board, the interactor and the queue.
    ~TMinesweeperAI();
    TMinesweeperAI(const TMinesweeperAI&) = delete;
    TMinesweeperAI& operator=(const TMinesweeperAI&) = delete;

    // Board primitives.
    std::uint8_t GetSquare(std::int32_t x, std::int32_t y) const;
    std::uint8_t SetSquare(std::uint8_t x, std::uint8_t y, std::uint8_t symbol);
    std::uint16_t SquareIndex(std::uint8_t x, std::uint8_t y) const;
    void CountAround(std::uint8_t x, std::uint8_t y, std::uint8_t& blanks, std::uint8_t& flags) const;
    std::uint8_t CountUncoveredAround(std::uint8_t x, std::uint8_t y) const;

    // Unit propagation.
    void TryUnitPropagation(std::uint8_t x, std::uint8_t y);
    void QueueAroundMoves(std::uint8_t x, std::uint8_t y, bool mark);

    // Contradiction search.
    std::uint8_t FindContradictions();
    void FillWindow(std::uint8_t x, std::uint8_t y);
    void AssumeMine(std::uint8_t x, std::uint8_t y);
    std::uint8_t CheckWindow(std::uint8_t x, std::uint8_t y);

    // Probability pick.
    std::uint8_t PickByProbability();
    double LocalProbability(std::uint8_t x, std::uint8_t y);

    // Snapshot, decision and game loop.
    std::uint8_t UpdateBoardSize();
    std::uint8_t GetPlayState();
    std::uint8_t FindMoves();
    std::uint8_t ExecuteQueue();
    std::uint8_t PlayGame(std::int16_t& UP, std::int16_t& C, std::int16_t& P);

    // Loads a board without a game, for tests and benchmarks: one text row
    // per board row, one character per square: '0'-'8' numbers, '.' or ' '
    // covered, '!' or 'F' flagged, '*' a mine shown, '?' unreadable.
    // Blanks is counted from the picture. Answers false for a ragged picture
    // or one over 255 by 255.
    bool LoadBoard(const std::vector<std::string>& rows, std::int16_t minesLeft);

    // Trace switches, fixed at construction; tests may turn them on.
    bool LogSteps = true;
    bool LogDetails = false;
    bool LogWindow = false;
    bool ShowSummary = true;
    bool ShowEachGame = false;
    bool StopOnGuess = false;

    std::unique_ptr<TDemineurInteractor> Interactor;
    TLogEvent OnLog;
    // The lines that say why a game was abandoned; when unset they go to
    // OnLog with the rest of the trace. A front that hides the trace still
    // shows these.
    TLogEvent OnGameAbandoned;
    // Another engine for the decision of each turn: when set, FindMoves
    // takes the snapshot as always, then asks it instead of the three
    // strategies. It fills Queue and answers AI_UNIT_PROPAGATION,
    // AI_CONTRADICTION or AI_PROBABILITY.
    std::function<std::uint8_t(TMinesweeperAI&)> TurnEngine;
    // Asked at the start of each turn of PlayGame: when it answers true the
    // game is left as it stands and PlayGame answers MSI_PLAYING. The batch
    // runner sets it, so that a batch can be stopped within a turn.
    std::function<bool()> StopRequested;

    std::vector<std::uint8_t> Board; // row after row; empty before the first snapshot
    std::uint8_t Width = 0;
    std::uint8_t Height = 0;
    std::int16_t MinesLeft = 0;
    // 32 bits: a 255 x 255 board has up to 65025 covered squares.
    std::int32_t Blanks = 0;
    TMoveQueue Queue;
    std::int32_t h[49] = {};

private:
    void Log(const std::string& line) const;
    void LogAbandoned(const std::string& line) const;
    RandomIndexSource random_;
};
