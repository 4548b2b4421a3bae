// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "core/codes.h"
#include "solver_test_support.h"

namespace {

// Builds a picture of height rows, each holding width copies of c. Neither size may be negative:
// the casts would turn it into a huge count.
std::vector<std::string> Filled(int width, int height, char c)
{
    return std::vector<std::string>(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), c));
}

TEST(SolverBoard, NewSolverHasNoBoardAndFixedSwitches)
{
    TMinesweeperAI ai(nullptr);
    EXPECT_TRUE(ai.Board.empty());
    EXPECT_EQ(ai.Width, 0);
    EXPECT_EQ(ai.Height, 0);
    // With Width and Height still 0 no place lies on the board, so even (0, 0) is refused.
    EXPECT_EQ(ai.GetSquare(0, 0), AI_ERROR);
    EXPECT_EQ(ai.SetSquare(0, 0, 1), AI_ERROR);
    EXPECT_EQ(ai.Queue.Count, 0);
    EXPECT_EQ(ai.Interactor, nullptr);
    EXPECT_TRUE(ai.LogSteps);
    EXPECT_FALSE(ai.LogDetails);
    EXPECT_FALSE(ai.LogWindow);
    EXPECT_TRUE(ai.ShowSummary);
    EXPECT_FALSE(ai.ShowEachGame);
    EXPECT_FALSE(ai.StopOnGuess);
}

TEST(SolverBoard, PlacesOffTheBoardAnswerError)
{
    TMinesweeperAI ai(nullptr);
    std::vector<std::string> rows = Filled(9, 9, '.');
    // The last square, index 8 * 9 + 8 = 80, differs from the blanks, so a read that lands one
    // square off shows up.
    rows[8][8] = '7';
    ASSERT_TRUE(ai.LoadBoard(rows, 10));
    struct Case {
        int x, y;
        std::uint8_t expected;
    };
    // Row after row, (9, 0) would fall on index 9, which is square (0, 1). Without a width check
    // it would answer MSI_BLANK instead of AI_ERROR.
    const Case cases[] = {{-1, 0, AI_ERROR},  {9, 0, AI_ERROR},   {0, 9, AI_ERROR}, {0, -1, AI_ERROR},
                          {-1, -1, AI_ERROR}, {300, 2, AI_ERROR}, {8, 8, 7},        {0, 0, MSI_BLANK}};
    for (const Case& c : cases) EXPECT_EQ(ai.GetSquare(c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(ai.Board.back(), 7);
}

TEST(SolverBoard, SetSquareWritesOnlyOnTheBoard)
{
    TMinesweeperAI ai(nullptr);
    ASSERT_TRUE(ai.LoadBoard(Filled(9, 9, '0'), 0));
    // The whole board is kept for comparison because an unchecked write to (9, 0) would change (0,
    // 1) and still stay inside the vector.
    const std::vector<std::uint8_t> before = ai.Board;
    EXPECT_EQ(ai.SetSquare(9, 0, 1), AI_ERROR);
    EXPECT_EQ(ai.SetSquare(0, 9, 1), AI_ERROR);
    EXPECT_EQ(ai.Board, before);

    EXPECT_EQ(ai.SetSquare(8, 0, 1), MSI_OK);
    EXPECT_EQ(ai.Board[8], 1);
    EXPECT_EQ(ai.SetSquare(2, 3, MSI_ERROR), MSI_OK); // stored like any symbol
    EXPECT_EQ(ai.GetSquare(2, 3), MSI_ERROR);
    EXPECT_EQ(ai.Board[3 * 9 + 2], MSI_ERROR);
}

TEST(SolverBoard, SquareIndexIsRowAfterRow)
{
    TMinesweeperAI ai(nullptr);
    ASSERT_TRUE(ai.LoadBoard(Filled(30, 16, '.'), 99));
    EXPECT_EQ(ai.SquareIndex(29, 15), 479);
    // This place fixes the order: column after column would give 1 here, while (29, 15) gives 479
    // either way, as 29 * 16 + 15 is also 479.
    EXPECT_EQ(ai.SquareIndex(0, 1), 30);
    EXPECT_EQ(ai.Board.size(), 480u);
}

TEST(SolverBoard, LoadBoardReadsEverySymbolAndCountsBlanks)
{
    TMinesweeperAI ai(nullptr);
    ASSERT_TRUE(ai.LoadBoard({"012345678", ". !F*?..."}, 12));
    EXPECT_EQ(ai.Width, 9);
    EXPECT_EQ(ai.Height, 2);
    // The mine count stays as passed in; the two flags in the second row are not taken off it.
    EXPECT_EQ(ai.MinesLeft, 12);
    // The space counts as covered too: two blanks before the flags and three at the end.
    EXPECT_EQ(ai.Blanks, 5);
    for (int x = 0; x <= 8; ++x) EXPECT_EQ(ai.GetSquare(x, 0), x);
    // A '?' loads as MSI_ERROR and does not make the picture fail, unlike an unknown character.
    const std::uint8_t second[] = {MSI_BLANK, MSI_BLANK, MSI_FLAG,  MSI_FLAG, MSI_MINE,
                                   MSI_ERROR, MSI_BLANK, MSI_BLANK, MSI_BLANK};
    for (int x = 0; x <= 8; ++x) EXPECT_EQ(ai.GetSquare(x, 1), second[x]) << x;
}

TEST(SolverBoard, LoadBoardRefusesBadPicturesAndKeepsTheBoard)
{
    TMinesweeperAI ai(nullptr);
    ASSERT_TRUE(ai.LoadBoard({"12", ".."}, 3));
    const std::vector<std::vector<std::string>> bad = {
        {"12", "..."},           // ragged
        {"1x", ".."},            // unknown character
        {std::string(256, '.')}, // too wide
        Filled(1, 256, '.'),     // too high
    };
    for (const auto& rows : bad) {
        // The mine count 9 differs from the 3 already loaded, so a refused load that had stored it
        // would be noticed below.
        EXPECT_FALSE(ai.LoadBoard(rows, 9));
        EXPECT_EQ(ai.Width, 2);
        EXPECT_EQ(ai.Height, 2);
        EXPECT_EQ(ai.MinesLeft, 3);
        EXPECT_EQ(ai.Blanks, 2);
        EXPECT_EQ(ai.GetSquare(0, 0), 1);
    }
    EXPECT_TRUE(ai.LoadBoard(Filled(255, 255, '0'), 0)); // the largest board
    EXPECT_EQ(ai.GetSquare(254, 254), 0);
}

TEST(SolverBoard, CountAroundCountsOnlyCoveredAndFlaggedNeighbours)
{
    TMinesweeperAI ai(nullptr);
    // Around (1, 1): left column from the top a number, a covered square and
    // a flag; the rest a mine shown, an unreadable square, a 0 and numbers.
    ASSERT_TRUE(ai.LoadBoard({"3*2.", ".5?.", "!01."}, 0));
    struct Case {
        std::uint8_t x, y;
        std::uint8_t blanks, flags, uncovered;
    };
    // For (1, 1) the eight neighbours split into 1 blank, 1 flag, 4 uncovered and 2 that count
    // nowhere.
    const Case cases[] = {
        {1, 1, 1, 1, 4}, // * and ? count nowhere; 3, 2, 0, 1 are uncovered
        {0, 0, 1, 0, 1}, // corner: three neighbours on the board
        {3, 2, 1, 0, 1}, // opposite corner
        {0, 2, 1, 0, 2}, // the flag itself is not its own neighbour
        {3, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        // No square has 99 neighbours, so a count that is added to or left unset cannot match.
        std::uint8_t blanks = 99, flags = 99;
        ai.CountAround(c.x, c.y, blanks, flags);
        // The casts print the coordinates as numbers; a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(blanks, c.blanks) << int(c.x) << "," << int(c.y);
        EXPECT_EQ(flags, c.flags) << int(c.x) << "," << int(c.y);
        EXPECT_EQ(ai.CountUncoveredAround(c.x, c.y), c.uncovered) << int(c.x) << "," << int(c.y);
    }
}

} // namespace
