// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>

#include "core/codes.h"
#include "solver_test_support.h"

namespace {

using Moves = std::vector<QueuedMove>;
using Window = std::array<std::int32_t, 49>;

// Stands in the queue before a search: it stays only if no square is tested.
const QueuedMove kEarlierMove{200, 200, kMark};

std::vector<std::string> ContradictionLines(unsigned x, unsigned y, int times)
{
    const std::string line = "     ... Contradiction found!  Added move: " + std::to_string(x) + "," +
                             std::to_string(y) + " for uncovering to queue";
    return std::vector<std::string>(static_cast<std::size_t>(times), line);
}

Window WindowOf(const TMinesweeperAI& ai)
{
    Window window{};
    std::copy(std::begin(ai.h), std::end(ai.h), window.begin());
    return window;
}

struct SearchCase {
    const char* name;
    std::vector<std::string> rows;
    std::uint8_t expectedResult;
    Moves expectedQueue;
    int contradictionLines;
};

TEST(ContradictionSearch, ResultsAndQueue)
{
    const SearchCase cases[] = {
        // A cannot be a mine: the 1 at (2, 1), two columns away, would keep
        // its mine but lose both its covered squares to the other two 1s.
        {"three-wide example", {"...", "111", "000"}, AI_CONTRADICTION, {{0, 0, kUncover}}, 1},
        // Either square may hold the mine: no contradiction.
        {"two-wide example", {"..", "11", "00"}, 0, {}, 0},
        {"nothing covered touches the uncovered area", {"....", "....", "!..."}, 0, {kEarlierMove}, 0},
        {"no covered square at all", {"01", "1!"}, 0, {kEarlierMove}, 0},
        // Both the 1 to the right and the 1 below contradict the corner:
        // each writes its line, the queue gets the square once.
        {"two numbers contradict one square", {"...", ".11", ".10"}, AI_CONTRADICTION, {{0, 0, kUncover}}, 2},
        // Top-right pattern proves (3, 0), bottom-left proves (0, 3); rows
        // are searched from the top, so (3, 0) comes first and alone.
        {"first square in row order wins",
         {"000...", "000111", "000000", ".10000", ".10000", ".10000"},
         AI_CONTRADICTION,
         {{3, 0, kUncover}},
         1},
        // The 1 has its flag and touches the tested square: remaining
        // count -1, which is no contradiction.
        {"negative remaining count", {"!.", "10"}, 0, {}, 0},
        // The 1 at (1, 1) has three flags: its remaining count -2 reads as a
        // safe square, which takes the last free square of the 1 at (1, 2).
        {"over-flagged number reads as a safe square",
         {"!!!000", "010000", "0100.0", ".00000"},
         AI_CONTRADICTION,
         {{4, 2, kUncover}},
         1},
        // 1-2-1 under three covered squares: the corners are the mines. If
        // the middle one were a mine, both 1s would be satisfied, their
        // other squares safe, and the 2, which touches it, would have one
        // mine to place and no square left.
        {"a touching number loses the tested square from its free count",
         {"...", "121", "000"},
         AI_CONTRADICTION,
         {{1, 0, kUncover}},
         1},
        // The over-flagged 1 at (1, 1) reads as a safe square next to the
        // 1 at (1, 2), which has no covered square at all: its free count
        // stays 0, not -1, and its remaining count 0 is no contradiction.
        {"free count stops at 0", {"!!!00", "01000", "01000", "!000."}, 0, {}, 0},
        // The same with a 2 there: remaining count 1 is above free count 0.
        {"free count at 0 under a remaining count of 1",
         {"!!!00", "01000", "02000", "!000."},
         AI_CONTRADICTION,
         {{4, 3, kUncover}},
         1},
        // The three-wide example without its middle 1: nothing is proved.
        {"a shown mine is no number", {"...", "1*1", "000"}, 0, {}, 0},
        {"an unreadable square is no number", {"...", "1?1", "000"}, 0, {}, 0},
    };
    for (const SearchCase& c : cases) {
        LoggedSolver s(c.rows);
        ASSERT_TRUE(s.loaded) << c.name;
        s.ai.Queue.Add(kEarlierMove.x, kEarlierMove.y, kEarlierMove.mark);
        EXPECT_EQ(s.ai.FindContradictions(), c.expectedResult) << c.name;
        EXPECT_EQ(QueuedMoves(s.ai.Queue), c.expectedQueue) << c.name;
        const Moves& q = c.expectedQueue;
        const int lines = c.contradictionLines;
        EXPECT_EQ(s.lines, lines == 0 ? std::vector<std::string>{} : ContradictionLines(q[0].x, q[0].y, lines))
            << c.name;
    }
}

TEST(ContradictionSearch, ThreeWideExampleWindowAndTrace)
{
    LoggedSolver s({"...", "111", "000"});
    s.AllSwitchesOn();
    EXPECT_EQ(s.ai.FindContradictions(), AI_CONTRADICTION);
    EXPECT_EQ(s.lines, (std::vector<std::string>{
                           "Square 0, 0 is blank and has 2 uncovered ...",
                           "     ... Contradiction found!  Added move: 0,0 for uncovering to queue",
                       }));
    // The window of A after step 2; everything off the board holds 0.
    Window expected{};
    const std::int32_t onBoard[3][3] = {{-1, -2, -2}, {0, 0, 1}, {0, 0, 0}};
    for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx) expected[static_cast<std::size_t>((dy + 3) * 7 + dx + 3)] = onBoard[dy][dx];
    EXPECT_EQ(WindowOf(s.ai), expected);
}

TEST(ContradictionSearch, TraceNamesEveryTestedSquareInRowOrder)
{
    struct Case {
        std::vector<std::string> rows;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{"..", "11", "00"},
         {"Square 0, 0 is blank and has 2 uncovered ...", "Square 1, 0 is blank and has 2 uncovered ..."}},
        // The flag on the frontier is never tested; B and C find nothing.
        {{"!..", "111", "000"},
         {"Square 1, 0 is blank and has 3 uncovered ...", "Square 2, 0 is blank and has 2 uncovered ..."}},
        // Covered squares with no uncovered neighbour are passed over.
        {{"...", "...", "..1"},
         {"Square 1, 1 is blank and has 1 uncovered ...", "Square 2, 1 is blank and has 1 uncovered ...",
          "Square 1, 2 is blank and has 1 uncovered ..."}},
    };
    for (const Case& c : cases) {
        LoggedSolver s(c.rows);
        s.AllSwitchesOn();
        EXPECT_EQ(s.ai.FindContradictions(), 0) << c.rows[0];
        EXPECT_EQ(s.lines, c.lines) << c.rows[0];
        EXPECT_EQ(s.ai.Queue.Count, 0);
    }
}

TEST(ContradictionSearch, FoundLineFollowsTheStepsSwitch)
{
    LoggedSolver s({"...", "111", "000"});
    s.ai.LogSteps = false;
    EXPECT_EQ(s.ai.FindContradictions(), AI_CONTRADICTION);
    EXPECT_EQ(QueuedMoves(s.ai.Queue), (Moves{{0, 0, kUncover}}));
    EXPECT_TRUE(s.lines.empty());
}

TEST(ContradictionSearch, SafeMarksStayInsideTheWindow)
{
    // Tested square (3, 0): the window spans columns 0 to 6. The 1 at
    // (6, 1) has its flag at (7, 2), so its covered neighbours are safe, but
    // only (5, 0) and (6, 0) lie in the window; (7, 0) and (7, 1) do not,
    // and the covered column 0 on the window's other side is left alone.
    LoggedSolver s({".00.0...", ".000001.", ".000000!"});
    ASSERT_TRUE(s.loaded);
    s.ai.FillWindow(3, 0);
    s.ai.AssumeMine(3, 0);
    Window expected{};
    const std::int32_t onBoard[3][7] = {
        {-128, 0, 0, -1, 0, -2, -2},
        {-128, 0, 0, 0, 0, 0, 0},
        {-128, 0, 0, 0, 0, 0, 0},
    };
    for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 7; ++dx) expected[static_cast<std::size_t>((dy + 3) * 7 + dx)] = onBoard[dy][dx];
    EXPECT_EQ(WindowOf(s.ai), expected);
    // Its free count keeps the two covered squares outside: 4 - 2 = 2.
    EXPECT_EQ(s.ai.CheckWindow(3, 0), 0);
}

TEST(ContradictionSearch, FillWindowCopiesSymbols)
{
    // Tested square (1, 1) of a 3 by 3 board: flags and the square itself
    // hold -1, covered squares -128, shown mines and unreadable squares
    // keep their codes, numbers and 0 themselves, off the board 0.
    LoggedSolver s({"!.*", "3.?", "085"});
    s.ai.FillWindow(1, 1);
    Window expected{};
    const std::int32_t onBoard[3][3] = {{-1, -128, MSI_MINE}, {3, -1, MSI_ERROR}, {0, 8, 5}};
    for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx) expected[static_cast<std::size_t>((dy + 2) * 7 + dx + 2)] = onBoard[dy][dx];
    EXPECT_EQ(WindowOf(s.ai), expected);
}

} // namespace
