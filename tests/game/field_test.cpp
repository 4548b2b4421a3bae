// SPDX-License-Identifier: MIT
#include "game/field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A field drawn as text, one string per row: '*' is a mine.
Field FieldFromRows(const std::vector<std::string>& rows)
{
    // At least one row is needed, since the width is taken from the first one. All rows must have
    // the same length, or the squares after a shorter or longer row would shift.
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.front().size());
    // One entry per square, row by row from the top left: in a field four wide, the square (3, 2)
    // is entry 2 * 4 + 3 = 11.
    std::vector<bool> mines;
    for (const std::string& row : rows)
        for (char c : row) mines.push_back(c == '*');
    return Field(width, height, mines);
}

// The field's covers as text: '#' covered, 'F' flagged, '.' uncovered.
std::vector<std::string> CoverRows(const Field& field)
{
    // Each string is a row and each character a column, so a result can be compared with a drawing
    // in the test, and a failure prints as a picture.
    std::vector<std::string> rows;
    for (int y = 0; y < field.height(); ++y) {
        std::string row;
        for (int x = 0; x < field.width(); ++x) {
            switch (field.CoverOf(x, y)) {
            case Cover::Covered: row += '#'; break;
            case Cover::Flagged: row += 'F'; break;
            case Cover::Uncovered: row += '.'; break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Reads the mines whatever covers them, in the characters FieldFromRows takes. A field can thus be
// compared before and after a move, or with another field.
std::vector<std::string> MineRows(const Field& field)
{
    std::vector<std::string> rows;
    for (int y = 0; y < field.height(); ++y) {
        std::string row;
        for (int x = 0; x < field.width(); ++x) row += field.HasMine(x, y) ? '*' : '.';
        rows.push_back(row);
    }
    return rows;
}

using Kind = SquareLook::Kind;

TEST(FieldTest, NumbersCountTheEightNeighbours)
{
    const Field field = FieldFromRows({
        "*.*",
        "...",
        "*.*",
    });
    // The middle touches all four corners. The two edge squares below touch only the corners at
    // their own side.
    EXPECT_EQ(field.MinesAround(1, 1), 4);
    EXPECT_EQ(field.MinesAround(1, 0), 2);
    EXPECT_EQ(field.MinesAround(0, 1), 2);
    EXPECT_EQ(field.MinesAround(0, 0), 0); // a mine does not count itself
}

// The click is given as column and row, both from zero. The drawing in after shows the mines once
// the click is done, not the covers.
struct RelocationCase {
    const char* name;
    std::vector<std::string> before;
    int clickX;
    int clickY;
    std::vector<std::string> after;
};

class FirstUncoverTest : public testing::TestWithParam<RelocationCase> {};

// The first uncover of a game never finds a mine: the mine moves to the
// first square without one, scanning row by row from the top-left.
TEST_P(FirstUncoverTest, MovesTheMineToTheFirstFreeSquare)
{
    const RelocationCase& c = GetParam();
    Field field = FieldFromRows(c.before);
    // Taken before the click, to show that the mine is moved and neither dropped nor doubled.
    const int mines = field.mines();
    ASSERT_TRUE(field.Uncover(c.clickX, c.clickY));
    // Not compared with Playing, because a first uncover can win at once. In MovesUpwards the only
    // mine goes to the top left, and the flood from the opposite corner opens every other square.
    EXPECT_NE(field.state(), FieldState::Lost);
    EXPECT_EQ(field.CoverOf(c.clickX, c.clickY), Cover::Uncovered);
    EXPECT_EQ(MineRows(field), c.after);
    EXPECT_EQ(field.mines(), mines);
}

// In WrapsToTheNextRow the top row has no place: its other squares hold mines and the clicked one
// is excluded. The scan goes on to (0, 1), which is taken, and the mine lands on (1, 1).
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstUncoverTest,
    testing::Values(RelocationCase{"CornerMineMovesRight", {"*...", "....", "...*"}, 0, 0, {".*..", "....", "...*"}},
                    RelocationCase{"SkipsTakenSquares", {"**..", "....", "...."}, 1, 0, {"*.*.", "....", "...."}},
                    RelocationCase{"WrapsToTheNextRow", {"****", "*...", "...."}, 2, 0, {"**.*", "**..", "...."}},
                    RelocationCase{"MovesUpwards", {"....", "....", "...*"}, 3, 2, {"*...", "....", "...."}},
                    RelocationCase{"NoMineNothingMoves", {"*...", "....", "...."}, 3, 2, {"*...", "....", "...."}}),
    [](const testing::TestParamInfo<RelocationCase>& info) { return std::string(info.param.name); });

TEST(FieldTest, OnlyTheFirstUncoverIsProtected)
{
    Field field = FieldFromRows({"*...", "....", "...*"});
    // Opens six squares at the top right and leaves four free squares covered, so the game is
    // still running when the second uncover hits the mine.
    ASSERT_TRUE(field.Uncover(3, 0));
    ASSERT_TRUE(field.Uncover(3, 2));
    EXPECT_EQ(field.state(), FieldState::Lost);
}

TEST(FieldTest, RandomFieldsNeverLoseOnTheFirstUncover)
{
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        // A copy, because drawing the mines advances the state it is given, while the seed is
        // still needed for the loop and the messages.
        std::uint64_t state = seed;
        // With 99 mines on 480 squares, about 40 of the 200 clicks should land on a mine, so the
        // move of a mine is tried many times.
        Field field = Field::WithRandomMines(30, 16, 99, state);
        const int x = static_cast<int>(seed % 30);
        const int y = static_cast<int>(seed % 16);
        ASSERT_TRUE(field.Uncover(x, y)) << "seed " << seed;
        EXPECT_NE(field.state(), FieldState::Lost) << "seed " << seed;
        EXPECT_EQ(field.mines(), 99) << "seed " << seed;
    }
}

// Where the single mine of a 3x3 field ends up after a first uncover in
// the middle, over many seeds, for each rule: the game's moves a mine that
// lay in the middle to the top left (which then holds it twice as often as
// any other square); the other leaves the mine on each of the other eight
// squares equally often.
TEST(FieldTest, FirstUncoverRulesPlaceTheMovedMineAsTheyShould)
{
    constexpr int kFields = 9000;
    for (const FirstUncoverRule rule : {FirstUncoverRule::MoveToTopLeft, FirstUncoverRule::DrawAmongOthers}) {
        std::vector<int> count(9, 0);
        // Set once per rule and carried from field to field. Setting it again for each field would
        // draw the same mine 9,000 times.
        std::uint64_t state = 77;
        for (int f = 0; f < kFields; ++f) {
            Field field = Field::WithRandomMines(3, 3, 1, state, rule);
            ASSERT_TRUE(field.Uncover(1, 1));
            ASSERT_NE(field.state(), FieldState::Lost);
            ASSERT_EQ(field.mines(), 1);
            for (int i = 0; i < 9; ++i)
                if (field.HasMine(i % 3, i / 3)) ++count[static_cast<std::size_t>(i)];
        }
        // The middle is the clicked square, entry 1 * 3 + 1 = 4, so neither rule may leave a mine
        // there.
        EXPECT_EQ(count[4], 0);
        // Expected 1,000 per square (2,000 on the top left under the game's
        // rule), against a standard deviation near 30: these bounds are
        // more than six deviations away.
        const int topLeft = rule == FirstUncoverRule::MoveToTopLeft ? 2000 : 1125;
        // This square tells the rules apart: 1,800 to 2,200 is accepted for one and 925 to 1,325
        // for the other. 1,125 is 9,000 fields spread over eight squares.
        EXPECT_NEAR(count[0], topLeft, 200) << "top-left square";
        for (int i = 1; i < 9; ++i) {
            if (i == 4) continue;
            EXPECT_NEAR(count[static_cast<std::size_t>(i)], rule == FirstUncoverRule::MoveToTopLeft ? 1000 : 1125, 200)
                << "square " << i;
        }
    }
}

TEST(FieldTest, RandomFieldsAreReproducibleFromTheSeed)
{
    std::uint64_t first = 1234;
    std::uint64_t second = 1234;
    const Field a = Field::WithRandomMines(16, 16, 40, first);
    const Field b = Field::WithRandomMines(16, 16, 40, second);
    EXPECT_EQ(MineRows(a), MineRows(b));
    // Equal states show that both draws used up the same part of the sequence, so whatever is
    // drawn next is alike as well.
    EXPECT_EQ(first, second);
    // The generator moves on: the next field of the same session differs.
    const Field c = Field::WithRandomMines(16, 16, 40, first);
    EXPECT_NE(MineRows(a), MineRows(c));
}

TEST(FieldTest, MineCountIsExactAndLeavesOneFreeSquare)
{
    std::uint64_t state = 7;
    EXPECT_EQ(Field::WithRandomMines(9, 9, 10, state).mines(), 10);
    // 81 mines are asked for on 81 squares and one is left out, so that a first uncover has
    // somewhere to go. The constructor keeps the same rule: a 2x2 drawing full of mines holds
    // three.
    EXPECT_EQ(Field::WithRandomMines(9, 9, 81, state).mines(), 80);
    EXPECT_EQ(FieldFromRows({"**", "**"}).mines(), 3);
}

TEST(FieldTest, FloodFillOpensTheEmptyRegionAndItsBorder)
{
    Field field = FieldFromRows({
        "...*.",
        "...*.",
        "***..",
        ".....",
    });
    // Only (0, 0) and (1, 0) have no mine around them. The flood opens both and the four numbers
    // beside them, then stops, so the free squares beyond the mines stay covered and the game goes
    // on.
    ASSERT_TRUE(field.Uncover(0, 0));
    EXPECT_EQ(CoverRows(field), (std::vector<std::string>{
                                    "...##",
                                    "...##",
                                    "#####",
                                    "#####",
                                }));
    EXPECT_EQ(field.state(), FieldState::Playing);
}

TEST(FieldTest, FloodFillStopsAtFlagsAndAtNumbers)
{
    Field field = FieldFromRows({
        ".....",
        ".....",
        "....*",
    });
    // Flagged before the first uncover, on a square the flood would otherwise open. The flood has
    // to go round it and still reach everything behind.
    ASSERT_TRUE(field.ToggleFlag(1, 1));
    ASSERT_TRUE(field.Uncover(0, 0));
    EXPECT_EQ(CoverRows(field), (std::vector<std::string>{
                                    ".....",
                                    ".F...",
                                    "....#",
                                }));
    // The flag keeps the game from being won until it is lifted and opened.
    EXPECT_EQ(field.state(), FieldState::Playing);
    ASSERT_TRUE(field.ToggleFlag(1, 1));
    // The last free square, so uncovering it wins the game.
    ASSERT_TRUE(field.Uncover(1, 1));
    EXPECT_EQ(field.state(), FieldState::Won);
}

TEST(FieldTest, UncoveringANumberOpensOnlyThatSquare)
{
    Field field = FieldFromRows({
        "*....",
        ".....",
    });
    ASSERT_TRUE(field.Uncover(1, 0)); // first uncover, not on the mine
    EXPECT_EQ(CoverRows(field), (std::vector<std::string>{"#.###", "#####"}));
    // The square touches the mine at (0, 0), so it shows 1, and a number does not spread.
    EXPECT_EQ(field.LookOf(1, 0), (SquareLook{Kind::Number, 1}));
}

TEST(FieldTest, WinFlagsEveryMineAndZeroesTheCounter)
{
    Field field = FieldFromRows({
        "*..",
        "...",
        "..*",
    });
    ASSERT_TRUE(field.ToggleFlag(2, 2));
    // The order matters. (0, 2) has no mines around it and floods, opening (1, 1) and (1, 2) as
    // well. Had it come before (0, 1), that square would already be open and its own uncover would
    // return false.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {2, 1}, {0, 2}})
        ASSERT_TRUE(field.Uncover(x, y));
    EXPECT_EQ(field.state(), FieldState::Playing);
    // This mine has no flag yet, so the flag found on it below can only come from the win.
    EXPECT_EQ(field.CoverOf(0, 0), Cover::Covered);
    ASSERT_TRUE(field.Uncover(2, 0));
    EXPECT_EQ(field.state(), FieldState::Won);
    EXPECT_EQ(field.MinesLeft(), 0);
    EXPECT_EQ(field.LookOf(0, 0), (SquareLook{Kind::Flag, 0}));
    EXPECT_EQ(field.LookOf(2, 2), (SquareLook{Kind::Flag, 0}));
    EXPECT_EQ(field.LookOf(1, 1), (SquareLook{Kind::Number, 2}));
}

TEST(FieldTest, LossShowsEveryMineTheHitOneAndTheWrongFlags)
{
    Field field = FieldFromRows({
        "*.*.",
        "....",
        "...*",
    });
    // This has to come before the click on (2, 0), as the first uncover of a game would move that
    // mine instead of losing. The square touches the mines at (2, 0) and (3, 2), so it shows 2.
    ASSERT_TRUE(field.Uncover(3, 1));    // first uncover: a number, no flood
    ASSERT_TRUE(field.ToggleFlag(0, 0)); // right
    ASSERT_TRUE(field.ToggleFlag(1, 2)); // wrong
    ASSERT_TRUE(field.Uncover(2, 0));
    EXPECT_EQ(field.state(), FieldState::Lost);
    EXPECT_EQ(field.HitX(), 2);
    EXPECT_EQ(field.HitY(), 0);
    EXPECT_EQ(field.LookOf(2, 0), (SquareLook{Kind::HitMine, 0}));
    EXPECT_EQ(field.LookOf(0, 0), (SquareLook{Kind::Flag, 0}));
    // A mine without a flag is shown at the end, while the rightly flagged one keeps its flag and
    // a covered square without a mine stays covered.
    EXPECT_EQ(field.LookOf(3, 2), (SquareLook{Kind::Mine, 0}));
    EXPECT_EQ(field.LookOf(1, 2), (SquareLook{Kind::WrongFlag, 0}));
    EXPECT_EQ(field.LookOf(1, 0), (SquareLook{Kind::Covered, 0}));
    EXPECT_EQ(field.LookOf(3, 1), (SquareLook{Kind::Number, 2}));
}

TEST(FieldTest, CounterIsMinesLessFlagsAndGoesNegative)
{
    Field field = FieldFromRows({"*....", "....."});
    EXPECT_EQ(field.MinesLeft(), 1);
    // None of the three flagged squares holds a mine. The counter goes down all the same, so it
    // gives away nothing about whether a flag is right.
    ASSERT_TRUE(field.ToggleFlag(4, 1));
    EXPECT_EQ(field.MinesLeft(), 0);
    ASSERT_TRUE(field.ToggleFlag(3, 1));
    ASSERT_TRUE(field.ToggleFlag(2, 1));
    EXPECT_EQ(field.MinesLeft(), -2);
    ASSERT_TRUE(field.ToggleFlag(2, 1));
    EXPECT_EQ(field.MinesLeft(), -1);
    EXPECT_EQ(field.Flags(), 2);
}

TEST(FieldTest, FlagsToggleOnlyOnCoveredSquares)
{
    Field field = FieldFromRows({"*..", "..."});
    ASSERT_TRUE(field.ToggleFlag(1, 1));
    EXPECT_EQ(field.CoverOf(1, 1), Cover::Flagged);
    EXPECT_FALSE(field.Uncover(1, 1)) << "a flag protects its square";
    EXPECT_EQ(field.CoverOf(1, 1), Cover::Flagged);
    ASSERT_TRUE(field.ToggleFlag(1, 1));
    EXPECT_EQ(field.CoverOf(1, 1), Cover::Covered);
    // Opens the right side but leaves (0, 1) covered, so the game is not over. The two refusals
    // that follow are therefore due to the uncovered square and not to the end of a game.
    ASSERT_TRUE(field.Uncover(2, 0));
    EXPECT_FALSE(field.ToggleFlag(2, 0)) << "an uncovered square takes no flag";
    EXPECT_FALSE(field.Uncover(2, 0)) << "uncovering twice changes nothing";
    EXPECT_EQ(field.Flags(), 0);
}

TEST(FieldTest, OutsideTheFieldNothingHappens)
{
    Field field = FieldFromRows({"*..", "..."});
    // The field is three wide and two high, so x = 3 and y = 2 are the first positions past its
    // edges.
    EXPECT_FALSE(field.Uncover(-1, 0));
    EXPECT_FALSE(field.Uncover(3, 0));
    EXPECT_FALSE(field.ToggleFlag(0, 2));
    // A refused uncover does not count as the start of the game.
    EXPECT_FALSE(field.Started());
}

TEST(FieldTest, NothingChangesAfterTheEnd)
{
    for (bool win : {true, false}) {
        Field field = FieldFromRows({"*..", "...", "..*"});
        // Opens the four squares at the bottom left and leaves the game running. It also uses up
        // the first uncover, so the click on the mine at (0, 0) really loses.
        ASSERT_TRUE(field.Uncover(0, 2));
        if (win) {
            ASSERT_TRUE(field.Uncover(2, 0));
            ASSERT_EQ(field.state(), FieldState::Won);
        } else {
            ASSERT_TRUE(field.Uncover(0, 0));
            ASSERT_EQ(field.state(), FieldState::Lost);
        }
        const auto covers = CoverRows(field);
        const int flags = field.Flags();
        // After the loss these squares are still covered and without flags, so only the end of the
        // game can refuse the moves. After the win they are open or flagged already.
        EXPECT_FALSE(field.Uncover(2, 2));
        EXPECT_FALSE(field.Uncover(2, 0));
        EXPECT_FALSE(field.ToggleFlag(2, 2));
        EXPECT_FALSE(field.ToggleFlag(1, 0));
        EXPECT_EQ(CoverRows(field), covers);
        EXPECT_EQ(field.Flags(), flags);
    }
}

} // namespace
