// SPDX-License-Identifier: MIT
// The classic decision on a snapshot alone: no solver, no game. Its moves,
// kind and trace lines are those the solver's FindMoves writes and queues
// after its reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codes.h"
#include "solver/classic_strategies.h"
#include "solver_test_support.h"

namespace {

// A snapshot over squares loaded from a picture by a solver without a game.
struct Picture {
    Picture(const std::vector<std::string>& rows, std::int16_t minesLeft) : solver(rows, minesLeft) {}
    BoardSnapshot Snapshot() const { return solver.ai.Snapshot(); }
    LoggedSolver solver;
};

std::vector<QueuedMove> MovesOf(const TurnDecision& decision)
{
    std::vector<QueuedMove> moves;
    for (const DecidedMove& move : decision.moves) moves.push_back({move.x, move.y, move.mark});
    return moves;
}

const std::vector<std::string> kNoUnitPropagation = {
    "Looking for unit propagation moves ...",
    "     ... No possible unit propagation moves",
    "Looking for contradictions ...",
};

struct DecisionCase {
    const char* name;
    std::vector<std::string> rows;
    std::int16_t minesLeft;
    std::uint8_t kind;
    std::vector<QueuedMove> moves;
    std::vector<std::string> trace; // with the step lines on
};

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

TEST(ClassicDecision, DecidesASnapshotWithoutASolver)
{
    const DecisionCase cases[] = {
        {"unit propagation: the 1's flag is its mine",
         {"1.", "!."},
         0,
         AI_UNIT_PROPAGATION,
         {{1, 0, kUncover}, {1, 1, kUncover}},
         {"Looking for unit propagation moves ...", "     ... found 2 moves, placed them in queue"}},
        {"contradiction search: the three-wide example",
         {"...", "111", "000"},
         1,
         AI_CONTRADICTION,
         {{0, 0, kUncover}},
         Joined(kNoUnitPropagation, {"     ... Contradiction found!  Added move: 0,0 for uncovering to queue"})},
        {"probability pick: one square below the rest",
         {"1..", "...", "..."},
         2,
         AI_PROBABILITY,
         // (0, 1), (1, 0) and (1, 1) estimate 1/3 beside the 1, the rest
         // 2/8: the draw is among the five far squares.
         {},
         {}},
    };
    for (const DecisionCase& c : cases) {
        Picture picture(c.rows, c.minesLeft);
        ASSERT_TRUE(picture.solver.loaded) << c.name;
        const TurnDecision decision = DecideClassicTurn(picture.Snapshot(), {.steps = true}, SeededRandom(1));
        EXPECT_EQ(decision.kind, c.kind) << c.name;
        if (c.kind == AI_PROBABILITY) {
            ASSERT_EQ(decision.moves.size(), 1u) << c.name;
            const DecidedMove& guess = decision.moves.front();
            EXPECT_FALSE(guess.mark);
            EXPECT_TRUE(guess.x >= 2 || guess.y >= 2) << c.name << ": a square beside the 1 was drawn";
            continue;
        }
        EXPECT_EQ(MovesOf(decision), c.moves) << c.name;
        EXPECT_EQ(decision.trace, c.trace) << c.name;
        // The same board with the trace off: the same moves, no line.
        const TurnDecision quiet = DecideClassicTurn(picture.Snapshot(), {}, SeededRandom(1));
        EXPECT_EQ(MovesOf(quiet), c.moves) << c.name;
        EXPECT_TRUE(quiet.trace.empty()) << c.name;
    }
}

TEST(ClassicDecision, FindMovesStepsAndTheDecisionAgreeOnEveryLine)
{
    // The solver's steps write to its log and queue; the decision answers
    // the same moves and lines for the same snapshot and the same draws.
    const std::vector<std::vector<std::string>> boards = {
        {"1.", "!."},
        {"...", "111", "000"},
        {"000...", "000111", "000000", ".10000", ".10000", ".10000"},
        {"1..", "...", "..."},
        {"........", "........", "..2.....", "........"},
    };
    for (const std::vector<std::string>& rows : boards) {
        Picture picture(rows, 3);
        picture.solver.AllSwitchesOn();
        const TurnDecision decision =
            DecideClassicTurn(picture.Snapshot(), {.steps = true, .details = true, .window = true}, SeededRandom(7));

        LoggedSolver steps(rows, 3, SeededRandom(7));
        steps.AllSwitchesOn();
        steps.ai.SetTurnEngine(nullptr);
        // FindMoves without its reading: the strategies in their order.
        std::uint8_t kind = 0;
        steps.lines.push_back("Looking for unit propagation moves ...");
        for (std::uint8_t x = 0; x < steps.ai.Width; ++x)
            for (std::uint8_t y = 0; y < steps.ai.Height; ++y) steps.ai.TryUnitPropagation(x, y);
        if (steps.ai.Queue.Count != 0) {
            kind = AI_UNIT_PROPAGATION;
        } else {
            kind = steps.ai.FindContradictions();
            if (kind != AI_CONTRADICTION) kind = steps.ai.PickByProbability();
        }
        EXPECT_EQ(decision.kind, kind) << rows[0];
        EXPECT_EQ(MovesOf(decision), QueuedMoves(steps.ai.Queue)) << rows[0];
        // Every line of the steps appears in the decision's trace, in order.
        std::size_t next = 0;
        for (const std::string& line : steps.lines) {
            while (next < decision.trace.size() && decision.trace[next] != line) ++next;
            EXPECT_LT(next, decision.trace.size()) << rows[0] << ": missing \"" << line << "\"";
        }
    }
}

TEST(ClassicDecision, TheSnapshotReadsOffTheBoardAsAnError)
{
    Picture picture({"12", "3."}, 1);
    const BoardSnapshot board = picture.Snapshot();
    EXPECT_EQ(board.Square(-1, 0), AI_ERROR);
    EXPECT_EQ(board.Square(2, 0), AI_ERROR);
    EXPECT_EQ(board.Square(1, 1), MSI_BLANK);
    EXPECT_EQ(board.blanks, 1);
    // A size ahead of its squares (no block yet) reads as an error too.
    const BoardSnapshot ahead{.squares = {}, .width = 9, .height = 9};
    EXPECT_EQ(ahead.Square(0, 0), AI_ERROR);
}

} // namespace
