// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "core/codes.h"
#include "solver_test_support.h"

namespace {

using Moves = std::vector<QueuedMove>;

struct PropagationCase {
    const char* name;
    std::vector<std::string> rows;
    std::uint8_t x, y; // the square tried
    Moves expected;
};

TEST(UnitPropagation, ForcedRulesOfOneSquare)
{
    const PropagationCase cases[] = {
        {"1 with its flag: covered neighbours are safe",
         {"!..", "010", "000"},
         1,
         1,
         {{1, 0, kUncover}, {2, 0, kUncover}}},
        {"2 with exactly two covered: both mines", {".0.", "020", "000"}, 1, 1, {{0, 0, kMark}, {2, 0, kMark}}},
        {"2 with a flag and one covered: a mine", {"!0.", "020", "000"}, 1, 1, {{2, 0, kMark}}},
        {"3 with a flag and four covered: nothing forced", {"!..", ".3.", "000"}, 1, 1, {}},
        {"0 with covered neighbours: all safe, in neighbour order",
         {"...", ".0.", "..."},
         1,
         1,
         {{0, 0, kUncover},
          {0, 1, kUncover},
          {0, 2, kUncover},
          {1, 0, kUncover},
          {1, 2, kUncover},
          {2, 0, kUncover},
          {2, 1, kUncover},
          {2, 2, kUncover}}},
        {"flagged neighbour is never queued",
         {"!..", ".1.", "..."},
         1,
         1,
         {{0, 1, kUncover},
          {0, 2, kUncover},
          {1, 0, kUncover},
          {1, 2, kUncover},
          {2, 0, kUncover},
          {2, 1, kUncover},
          {2, 2, kUncover}}},
        {"shown mine is never queued", {"*.", ".0"}, 1, 1, {{0, 1, kUncover}, {1, 0, kUncover}}},
        {"number on the left edge sees only the board",
         {"..", "3.", "00"},
         0,
         1,
         {{0, 0, kMark}, {1, 0, kMark}, {1, 1, kMark}}},
        {"corner number", {"1.", "00"}, 0, 0, {{1, 0, kMark}}},
        {"both rules hold: flags match and nothing covered", {"!0!", "020", "000"}, 1, 1, {}},
        {"more flags than the number: no rule", {"!.!", "010", "000"}, 1, 1, {}},
        {"a covered square is no number", {"...", "...", "..."}, 1, 1, {}},
        {"a flag is no number", {"...", ".!.", "..."}, 1, 1, {}},
        {"a shown mine is no number", {"...", ".*.", "..."}, 1, 1, {}},
        {"an unreadable square is no number", {"...", ".?.", "..."}, 1, 1, {}},
        {"a place off the board", {"...", ".0.", "..."}, 5, 1, {}},
    };
    for (const PropagationCase& c : cases) {
        LoggedSolver s(c.rows);
        ASSERT_TRUE(s.loaded) << c.name;
        s.ai.TryUnitPropagation(c.x, c.y);
        EXPECT_EQ(QueuedMoves(s.ai.Queue), c.expected) << c.name;
        EXPECT_TRUE(s.lines.empty()) << c.name; // the per-move line is off by default
    }
}

TEST(UnitPropagation, FirstSquareTriedDecidesASharedNeighbour)
{
    // The 1 on the left makes (1, 0) a mine; the 1 on the right, whose flag
    // is already there, makes it safe. Whichever is tried first stands, and
    // the refused move writes no line.
    const std::vector<std::string> rows = {"1.1!", "0000"};
    struct Case {
        std::uint8_t firstX, secondX;
        bool expectedMark;
        const char* line;
    };
    const Case cases[] = {
        {0, 2, kMark, "     Added move: (1, 0) to mark as mine"},
        {2, 0, kUncover, "     Added move: (1, 0) to uncover"},
    };
    for (const Case& c : cases) {
        LoggedSolver s(rows);
        s.ai.LogDetails = true;
        s.ai.TryUnitPropagation(c.firstX, 0);
        s.ai.TryUnitPropagation(c.secondX, 0);
        EXPECT_EQ(QueuedMoves(s.ai.Queue), (Moves{{1, 0, c.expectedMark}}));
        EXPECT_EQ(s.lines, std::vector<std::string>{c.line});
    }
}

TEST(UnitPropagation, JudgesEverySquareAgainstTheSameSnapshot)
{
    // Marking (1, 0) does not flag it on the board, so the second 1 still
    // sees it covered and asks to mark it again, which is refused.
    LoggedSolver s({"1.1", "000"});
    s.ai.TryUnitPropagation(0, 0);
    s.ai.TryUnitPropagation(2, 0);
    EXPECT_EQ(QueuedMoves(s.ai.Queue), (Moves{{1, 0, kMark}}));
    EXPECT_EQ(s.ai.GetSquare(1, 0), MSI_BLANK);
}

TEST(UnitPropagation, AddedMoveLineFollowsTheDetailsSwitch)
{
    // Only (4, 7) is covered; the square tried is its neighbour (3, 6).
    std::vector<std::string> rows(9, "000000");
    rows[7][4] = '.';
    struct Case {
        char number;
        bool details;
        bool expectedMark;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {'0', true, kUncover, {"     Added move: (4, 7) to uncover"}},
        {'1', true, kMark, {"     Added move: (4, 7) to mark as mine"}},
        {'0', false, kUncover, {}},
        {'1', false, kMark, {}},
    };
    for (const Case& c : cases) {
        rows[6][3] = c.number;
        LoggedSolver s(rows);
        ASSERT_TRUE(s.loaded);
        s.ai.LogDetails = c.details;
        s.ai.TryUnitPropagation(3, 6);
        EXPECT_EQ(QueuedMoves(s.ai.Queue), (Moves{{4, 7, c.expectedMark}}));
        EXPECT_EQ(s.lines, c.lines);
    }
}

} // namespace
