// SPDX-License-Identifier: MIT
#include "solver/move_queue.h"

#include <gtest/gtest.h>

#include "solver_test_support.h"

namespace {

void ExpectEmpty(const TMoveQueue& queue)
{
    EXPECT_EQ(queue.Count, 0);
    EXPECT_EQ(queue.Head, nullptr);
    EXPECT_EQ(queue.Tail, nullptr);
}

TEST(MoveQueue, FirstDecisionAboutASquareStands)
{
    TMoveQueue queue;
    EXPECT_TRUE(queue.Add(3, 4, kUncover));
    EXPECT_FALSE(queue.Add(3, 4, kMark));
    EXPECT_FALSE(queue.Add(3, 4, kUncover));
    EXPECT_EQ(QueuedMoves(queue), (std::vector<QueuedMove>{{3, 4, kUncover}}));
    EXPECT_EQ(queue.Count, 1);
    EXPECT_EQ(queue.Head, queue.Tail);
}

TEST(MoveQueue, OnlySameColumnAndRowTogetherIsADuplicate)
{
    TMoveQueue queue;
    EXPECT_TRUE(queue.Add(3, 4, kMark));
    EXPECT_TRUE(queue.Add(4, 3, kMark));
    EXPECT_TRUE(queue.Add(3, 5, kMark));
    EXPECT_TRUE(queue.Add(2, 4, kMark));
    EXPECT_EQ(queue.Count, 4);
    EXPECT_FALSE(queue.Add(2, 4, kUncover)); // duplicate of the tail
    EXPECT_EQ(queue.Count, 4);
}

TEST(MoveQueue, PopGivesMovesInTheOrderAccepted)
{
    TMoveQueue queue;
    queue.Add(7, 1, kMark);
    queue.Add(0, 0, kUncover);
    queue.Add(7, 1, kUncover); // refused
    queue.Add(2, 9, kUncover);

    std::vector<QueuedMove> popped;
    std::uint8_t x = 0, y = 0;
    bool mark = false;
    while (queue.Pop(x, y, mark)) popped.push_back({x, y, mark});
    EXPECT_EQ(popped, (std::vector<QueuedMove>{{7, 1, kMark}, {0, 0, kUncover}, {2, 9, kUncover}}));
    ExpectEmpty(queue);
}

TEST(MoveQueue, PopOnEmptyQueueLeavesOutputsAlone)
{
    TMoveQueue queue;
    std::uint8_t x = 11, y = 22;
    bool mark = true;
    EXPECT_FALSE(queue.Pop(x, y, mark));
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 22);
    EXPECT_TRUE(mark);
    ExpectEmpty(queue);
}

TEST(MoveQueue, EmptiedQueueStartsAfreshAndTakesAPoppedSquareAgain)
{
    TMoveQueue queue;
    queue.Add(5, 6, kMark);
    std::uint8_t x = 0, y = 0;
    bool mark = false;
    ASSERT_TRUE(queue.Pop(x, y, mark));
    ExpectEmpty(queue);

    EXPECT_TRUE(queue.Add(5, 6, kUncover));
    EXPECT_EQ(queue.Head, queue.Tail);
    ASSERT_NE(queue.Head, nullptr);
    EXPECT_EQ(queue.Head->Next, nullptr);
    EXPECT_TRUE(queue.Add(1, 1, kUncover));
    EXPECT_EQ(queue.Head->Next, queue.Tail);
    EXPECT_EQ(queue.Tail->Next, nullptr);
}

TEST(MoveQueue, ItemCountsFromTheHead)
{
    TMoveQueue queue;
    EXPECT_EQ(queue.Item(0), nullptr);
    queue.Add(1, 0, kUncover);
    queue.Add(2, 0, kUncover);
    queue.Add(3, 0, kUncover);

    struct Case {
        std::int16_t n;
        int expectedX; // -1: none
    };
    const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, -1}, {100, -1}, {-1, 1}, {-32768, 1}};
    for (const Case& c : cases) {
        const TMove* move = queue.Item(c.n);
        if (c.expectedX < 0) {
            EXPECT_EQ(move, nullptr) << "n=" << c.n;
        } else {
            ASSERT_NE(move, nullptr) << "n=" << c.n;
            EXPECT_EQ(move->X, c.expectedX) << "n=" << c.n;
        }
    }
    EXPECT_EQ(queue.Count, 3); // read-only
}

TEST(MoveQueue, ClearReleasesEverything)
{
    TMoveQueue queue;
    queue.Clear();
    ExpectEmpty(queue);
    for (std::uint8_t i = 0; i < 50; ++i) queue.Add(i, i, i % 2 == 0);
    EXPECT_EQ(queue.Count, 50);
    queue.Clear();
    ExpectEmpty(queue);
    EXPECT_TRUE(queue.Add(0, 0, kMark)); // nothing of the old list remains
}

} // namespace
