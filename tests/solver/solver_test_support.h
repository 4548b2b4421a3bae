// SPDX-License-Identifier: MIT
// Shared helpers of the solver tests: a solver without a game, loaded from a
// picture, whose log lines are kept, and the queue read back as plain values.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "solver/minesweeper_ai.h"
#include "solver/move_queue.h"

struct QueuedMove {
    unsigned x;
    unsigned y;
    bool mark;
    bool operator==(const QueuedMove&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const QueuedMove& move)
{
    return out << "(" << move.x << ", " << move.y << ", " << (move.mark ? "mark" : "uncover") << ")";
}

constexpr bool kMark = true;
constexpr bool kUncover = false;

// The queue from head to tail.
inline std::vector<QueuedMove> QueuedMoves(const TMoveQueue& queue)
{
    std::vector<QueuedMove> moves;
    for (const TMove* move = queue.Head; move != nullptr; move = move->Next)
        moves.push_back({move->X, move->Y, move->Mark});
    return moves;
}

// A solver with no game whose every log line is kept in `lines`.
struct LoggedSolver {
    explicit LoggedSolver(RandomIndexSource random = SeededRandom(1)) : ai(nullptr, std::move(random))
    {
        ai.OnLog = [this](const std::string& line) { lines.push_back(line); };
    }
    LoggedSolver(const std::vector<std::string>& rows, std::int16_t minesLeft = 0,
                 RandomIndexSource random = SeededRandom(1))
        : LoggedSolver(std::move(random))
    {
        loaded = ai.LoadBoard(rows, minesLeft);
    }
    void AllSwitchesOn()
    {
        ai.LogSteps = true;
        ai.LogDetails = true;
        ai.LogWindow = true;
    }

    TMinesweeperAI ai;
    std::vector<std::string> lines;
    bool loaded = false;
};
