// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>

#include "core/codes.h"
#include "solver_test_support.h"

namespace {

using Moves = std::vector<QueuedMove>;

// A random source that answers a fixed index and records the counts asked.
struct ScriptedRandom {
    std::uint32_t answer = 0;
    std::shared_ptr<std::vector<std::uint32_t>> counts = std::make_shared<std::vector<std::uint32_t>>();
    RandomIndexSource Source() const
    {
        return [answer = answer, counts = counts](std::uint32_t count) {
            counts->push_back(count);
            return answer;
        };
    }
};

TEST(LocalProbability, EstimateTable)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::uint8_t x, y;
        double expected;
    };
    const Case cases[] = {
        // The 1 at (0, 1) has 2 blanks; the 2 at (2, 1) has a flag and 4
        // blanks; the 0s around count for nothing.
        {"mean over the numbers around", {".0..", "1.2.", "00!0"}, 1, 1, (1.0 / 2 + 1.0 / 4) / 2},
        {"every mine flagged: 1.0, not 0.0", {"!.", "2!"}, 1, 0, 1.0},
        {"only 0s around: 1.0", {".0", "00"}, 0, 0, 1.0},
        // 1 - 2 flags wraps to 255 in 8 bits: 255 / 3 blanks.
        {"more flags than the number wraps", {"!!", "1.", ".."}, 1, 1, 85.0},
        {"1 with three blanks and 2 with its two mines missing", {"...", "1.2", "0.."}, 1, 1, (1.0 / 4 + 2.0 / 5) / 2},
    };
    for (const Case& c : cases) {
        LoggedSolver s(c.rows);
        ASSERT_TRUE(s.loaded) << c.name;
        EXPECT_EQ(s.ai.LocalProbability(c.x, c.y), c.expected) << c.name;
    }
}

// Only R (3, 0), Q (1, 2), P (0, 5) and X (2, 5) are covered. Q and R touch
// flags only: 1 mine left over 4 blanks gives 0.25. P's only number, the 3,
// misses one mine over 2 blanks: 0.5. X adds the 8, missing two over one
// blank: (0.5 + 2) / 2 = 1.25.
const std::vector<std::string> kTieBoard = {
    "!!!.", //
    "!!!!", //
    "!.!!", //
    "!!!!", //
    "!!8!", //
    ".3.!", //
};

TEST(PickByProbability, TiedCandidatesAreDrawnFrom)
{
    struct Case {
        std::uint32_t answer;
        QueuedMove expected;
        const char* line;
    };
    const Case cases[] = {
        {0, {1, 2, kUncover}, "     ... Added move: 1, 2 for uncovering to queue (probability of 0.25)"},
        {1, {3, 0, kUncover}, "     ... Added move: 3, 0 for uncovering to queue (probability of 0.25)"},
    };
    for (const Case& c : cases) {
        ScriptedRandom random{c.answer};
        LoggedSolver s(kTieBoard, 1, random.Source());
        ASSERT_TRUE(s.loaded);
        ASSERT_EQ(s.ai.Blanks, 4);
        EXPECT_EQ(s.ai.PickByProbability(), AI_PROBABILITY);
        EXPECT_EQ(QueuedMoves(s.ai.Queue), Moves{c.expected});
        EXPECT_EQ(*random.counts, std::vector<std::uint32_t>{2}); // one draw among Q and R
        EXPECT_EQ(s.lines, std::vector<std::string>{c.line});
    }
}

TEST(PickByProbability, FullTraceInColumnOrder)
{
    ScriptedRandom random{1};
    LoggedSolver s(kTieBoard, 1, random.Source());
    s.AllSwitchesOn();
    s.ai.PickByProbability();
    // A strictly lower estimate writes the new-lowest line; R only ties.
    EXPECT_EQ(s.lines, (std::vector<std::string>{
                           "New lowest probability (0,5)=0.5",
                           "Square 0,5 has probability 0.5 (1 uncoverd)",
                           "New lowest probability (1,2)=0.25",
                           "Square 1,2 has probability 0.25 (0 uncoverd)",
                           "Square 2,5 has probability 1.25 (2 uncoverd)",
                           "Square 3,0 has probability 0.25 (0 uncoverd)",
                           "     ... Added move: 3, 0 for uncovering to queue (probability of 0.25)",
                       }));
}

TEST(PickByProbability, CandidatesAndDraws)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::int16_t minesLeft;
        std::uint32_t answer;
        Moves expected;
        std::vector<std::uint32_t> drawCounts;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // First move: every square 10 / 40; index 7 in column order is
        // column 1, row 2 (columns of 5).
        {"every square covered",
         std::vector<std::string>(5, "........"),
         10,
         7,
         {{1, 2, kUncover}},
         {40},
         {"     ... Added move: 1, 2 for uncovering to queue (probability of 0.25)"}},
        {"a lone estimate of exactly 1.0 is the move", {"!.", "2!"}, 1, 0, {{1, 0, kUncover}}, {}, {}},
        {"estimates above 1.0 are never candidates", {"!!", "1.", ".."}, 1, 0, {}, {}, {}},
        {"estimates between 1.0 and 2.0 are not candidates either", {"..", "30"}, 2, 0, {}, {}, {}},
        {"no covered square", {"12", "!0"}, 1, 0, {}, {}, {}},
        // (0, 0) gets (2/3 + 1/1) / 2 = 0.8333333333333333; the three
        // squares among flags get 5 / 6 = 0.8333333333333334, one step of
        // the last digit above: no tie, (0, 0) alone is the move. The
        // squares under the over-flagged 1 are far above 1.0.
        {"estimates are compared exactly",
         {".4!!.", "3!!!!", "..!!.", "1!!!!", "!!!!."},
         5,
         0,
         {{0, 0, kUncover}},
         {},
         {}},
        // Mirrored, so that the higher value is met first.
        {"estimates are compared exactly, lower one met last",
         {".!!4.", "!!!!3", ".!!..", "!!!!1", ".!!!!"},
         5,
         0,
         {{4, 0, kUncover}},
         {},
         {}},
        // (0, 0), next to 0s only, ties the starting 1.0; the two squares
        // under the 1 at 0.5 replace it and are drawn from.
        {"a strictly lower estimate clears the ties",
         {".00", "000", "010", "..0"},
         1,
         0,
         {{0, 3, kUncover}},
         {2},
         {"     ... Added move: 0, 3 for uncovering to queue (probability of 0.5)"}},
        {"an out-of-range answer still picks a candidate",
         kTieBoard,
         1,
         5,
         {{3, 0, kUncover}},
         {2},
         {"     ... Added move: 3, 0 for uncovering to queue (probability of 0.25)"}},
    };
    for (const Case& c : cases) {
        ScriptedRandom random{c.answer};
        LoggedSolver s(c.rows, c.minesLeft, random.Source());
        ASSERT_TRUE(s.loaded) << c.name;
        EXPECT_EQ(s.ai.PickByProbability(), AI_PROBABILITY) << c.name;
        EXPECT_EQ(QueuedMoves(s.ai.Queue), c.expected) << c.name;
        EXPECT_EQ(*random.counts, c.drawCounts) << c.name;
        EXPECT_EQ(s.lines, c.lines) << c.name;
    }
}

TEST(RandomSources, SeededSourceReplaysAndStaysInRange)
{
    RandomIndexSource first = SeededRandom(2024);
    RandomIndexSource second = SeededRandom(2024);
    RandomIndexSource other = SeededRandom(2025);
    int differences = 0;
    for (std::uint32_t i = 0; i < 200; ++i) {
        const std::uint32_t count = 2 + i % 37;
        const std::uint32_t a = first(count);
        EXPECT_EQ(a, second(count));
        EXPECT_LT(a, count);
        if (other(count) != a) ++differences;
    }
    EXPECT_GT(differences, 0);
}

TEST(RandomSources, DrawsAreSpreadOverEveryIndex)
{
    // Each source is asked 6000 times for one of 3 indices; an even spread
    // gives about 2000 each, far above the bound in any fair run.
    const RandomIndexSource sources[] = {SeededRandom(7), ClockSeededRandom()};
    for (const RandomIndexSource& source : sources) {
        int hits[3] = {};
        for (int i = 0; i < 6000; ++i) {
            const std::uint32_t index = source(3);
            ASSERT_LT(index, 3u);
            ++hits[index];
        }
        for (int hit : hits) EXPECT_GT(hit, 1500);
    }
}

} // namespace
