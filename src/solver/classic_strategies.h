// SPDX-License-Identifier: MIT
// The decision of one turn, apart from the game: a snapshot of the board
// goes in, the moves and their trace lines come out. The classic engine
// (unit propagation, then the contradiction search, then the probability
// pick) and any other engine answer the same TurnDecision; the solver
// (minesweeper_ai.h) reads the board, hands the snapshot over, queues the
// moves, writes the lines and clicks.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/log_event.h"
#include "solver/move_queue.h"

// Draws an index uniformly from 0 to count - 1 (count >= 2).
using RandomIndexSource = std::function<std::uint32_t(std::uint32_t count)>;
// The default source: a generator seeded afresh from the clock before each draw.
RandomIndexSource ClockSeededRandom();
// A reproducible source for tests and replayable runs.
RandomIndexSource SeededRandom(std::uint64_t seed);

// A board as a decision sees it: the squares of one reading, row after row
// (the square (x, y) at y * width + x), and the counts read with them. It
// does not own the squares; they outlive the decision.
struct BoardSnapshot {
    std::span<const std::uint8_t> squares;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::int16_t minesLeft = 0;
    std::int32_t blanks = 0;

    // The symbol at (x, y), or AI_ERROR off the board (signed, so that the
    // neighbour scans may step off every edge) or where no square was read.
    std::uint8_t Square(std::int32_t x, std::int32_t y) const;
    std::uint16_t Index(std::uint8_t x, std::uint8_t y) const { return static_cast<std::uint16_t>(y * width + x); }
    // The covered and the flagged squares among the eight neighbours.
    void CountAround(std::uint8_t x, std::uint8_t y, std::uint8_t& blanks, std::uint8_t& flags) const;
    // The neighbours that show a number from 0 to 8.
    std::uint8_t CountUncoveredAround(std::uint8_t x, std::uint8_t y) const;
};

// Which trace lines a decision writes; see TMinesweeperAI's switches.
struct TraceSwitches {
    bool steps = false;
    bool details = false;
    bool window = false;
};

struct DecidedMove {
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    bool mark = false; // true: flag as a mine; false: uncover
};

// What a decision answers: its kind (AI_UNIT_PROPAGATION, AI_CONTRADICTION
// or AI_PROBABILITY, which the game loop counts), the moves in the order
// they are to be clicked, and the trace lines in the order written.
struct TurnDecision {
    std::uint8_t kind = 0;
    std::vector<DecidedMove> moves;
    std::vector<std::string> trace;
};

// The classic decision of one turn on a snapshot, as TMinesweeperAI::FindMoves
// makes it after its reading. random draws among tied guesses.
TurnDecision DecideClassicTurn(const BoardSnapshot& board, TraceSwitches trace, const RandomIndexSource& random);

// The probability pick's estimate for every square of the snapshot, row
// after row: that of each covered square, -1 for any other. Not clamped: a
// board with more flags than a number says gives estimates above 1.
std::vector<double> ClassicPickEstimates(const BoardSnapshot& board);

// The three strategies over one snapshot. They write their moves into a
// queue and their work window into a 7 by 7 array that the caller owns
// (the solver's Queue and h, or a decision's own), and their lines to a
// sink, so that the solver's named steps and DecideClassicTurn share them.
class ClassicStrategies {
public:
    using Window = std::int32_t[49];

    ClassicStrategies(const BoardSnapshot& board, TraceSwitches trace, const RandomIndexSource& random,
                      TMoveQueue& queue, Window& window, const TLogEvent& sink);

    // The three in order, with their header and result lines: unit
    // propagation; when it found nothing, the contradiction search; when that
    // found nothing, the probability pick. The queue is expected empty.
    std::uint8_t Decide();

    // Unit propagation: the two forced rules of the number at (x, y).
    void TryUnitPropagation(std::uint8_t x, std::uint8_t y);
    void QueueAroundMoves(std::uint8_t x, std::uint8_t y, bool mark);

    // Contradiction search: AI_CONTRADICTION with one move queued, or 0.
    std::uint8_t FindContradictions();
    void FillWindow(std::uint8_t x, std::uint8_t y);
    void AssumeMine(std::uint8_t x, std::uint8_t y);
    std::uint8_t CheckWindow(std::uint8_t x, std::uint8_t y);

    // Probability pick: at most one guess queued; always AI_PROBABILITY.
    std::uint8_t PickByProbability();
    double LocalProbability(std::uint8_t x, std::uint8_t y) const;
    // The pick's estimate for the covered square (x, y): LocalProbability
    // beside a number, else the mines left over the covered squares.
    double PickEstimate(std::uint8_t x, std::uint8_t y) const;

private:
    void Log(const std::string& line) const;

    const BoardSnapshot& board_;
    TraceSwitches trace_;
    const RandomIndexSource& random_;
    TMoveQueue& queue_;
    Window& h_;
    const TLogEvent& sink_;
};
