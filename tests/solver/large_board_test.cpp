// SPDX-License-Identifier: MIT
// Boards far larger than any game level, up to 255 by 255: a turn there can
// queue more moves, and a snapshot count more covered squares, than 16 bits
// hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/codes.h"
#include "solver_test_support.h"

namespace {

constexpr int kSide = 255;

std::vector<std::string> AllCovered()
{
    return std::vector<std::string>(kSide, std::string(kSide, '.'));
}

// Every third column uncovered and empty, the others covered: each covered
// square touches a 0, so unit propagation uncovers all of them.
std::vector<std::string> ZeroColumns()
{
    std::string row;
    for (int x = 0; x < kSide; ++x) row += x % 3 == 1 ? '0' : '.';
    return std::vector<std::string>(kSide, row);
}

} // namespace

TEST(LargeBoard, QueueTakesEverySquareOfTheLargestBoardAndForgetsThemWhenEmptied)
{
    TMoveQueue queue;
    for (int round = 0; round < 2; ++round) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                ASSERT_TRUE(queue.Add(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), false))
                    << x << "," << y;
        EXPECT_EQ(queue.Count, kSide * kSide);
        EXPECT_FALSE(queue.Add(254, 254, true));
        const TMove* last = queue.Item(kSide * kSide - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last, queue.Tail);
        EXPECT_EQ(queue.Item(kSide * kSide), nullptr);
        // Emptied either way, every square may be queued again.
        if (round == 0) {
            queue.Clear();
        } else {
            std::uint8_t x = 0;
            std::uint8_t y = 0;
            bool mark = false;
            while (queue.Pop(x, y, mark)) {
            }
            EXPECT_TRUE(queue.Add(254, 254, true));
        }
    }
}

TEST(LargeBoard, SnapshotCountsEveryCoveredSquare)
{
    LoggedSolver s(AllCovered(), 999);
    ASSERT_TRUE(s.loaded);
    EXPECT_EQ(s.ai.Blanks, kSide * kSide);
}

TEST(LargeBoard, UnitPropagationQueuesEveryCoveredSquareBesideAZero)
{
    LoggedSolver s(ZeroColumns());
    ASSERT_TRUE(s.loaded);
    ASSERT_GT(s.ai.Blanks, 32767);
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
            s.ai.TryUnitPropagation(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
    const std::vector<QueuedMove> moves = QueuedMoves(s.ai.Queue);
    EXPECT_EQ(s.ai.Queue.Count, s.ai.Blanks);
    EXPECT_EQ(moves.size(), static_cast<std::size_t>(s.ai.Blanks));
    for (const QueuedMove& move : moves) ASSERT_EQ(move.mark, kUncover) << move;
}

// Every covered square of an untouched largest board ties; the draw sees all
// of them and the pick leaves exactly the drawn one.
struct TieDraw {
    const char* name;
    bool drawLast;
    QueuedMove expected; // candidates are met column by column
};

class LargeBoardTie : public testing::TestWithParam<TieDraw> {};

TEST_P(LargeBoardTie, ProbabilityPickLeavesTheDrawnCandidateAlone)
{
    const TieDraw& draw = GetParam();
    std::uint32_t candidatesSeen = 0;
    LoggedSolver s(AllCovered(), 999, [&](std::uint32_t count) {
        candidatesSeen = count;
        return draw.drawLast ? count - 1 : 0;
    });
    ASSERT_TRUE(s.loaded);
    EXPECT_EQ(s.ai.PickByProbability(), AI_PROBABILITY);
    EXPECT_EQ(candidatesSeen, static_cast<std::uint32_t>(kSide * kSide));
    EXPECT_EQ(s.ai.Queue.Count, 1);
    EXPECT_EQ(QueuedMoves(s.ai.Queue), std::vector<QueuedMove>{draw.expected});
}

INSTANTIATE_TEST_SUITE_P(Draws, LargeBoardTie,
                         testing::Values(TieDraw{"first", false, {0, 0, kUncover}},
                                         TieDraw{"last", true, {254, 254, kUncover}}),
                         [](const testing::TestParamInfo<TieDraw>& info) { return std::string(info.param.name); });
