// SPDX-License-Identifier: MIT
// The strong engine on positions whose answers are worked out by hand, and
// on positions from real games checked against the true layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/split_mix64.h"
#include "strong_test_support.h"

namespace {

using Rows = std::vector<std::string>;

StrongSettings Plain()
{
    StrongSettings s;
    s.relocationPrior = false;
    return s;
}

int Index(const StrongBoard& b, int x, int y)
{
    return y * b.width + x;
}

// ---- exact probabilities ----

struct ProbabilityCase {
    const char* name;
    Rows picture;
    int minesLeft;
    bool relocationPrior;
    int x;
    int y;
    int numerator; // the mine probability as a fraction
    int denominator;
};

class Probabilities : public testing::TestWithParam<ProbabilityCase> {};

TEST_P(Probabilities, MatchTheHandWorkedFraction)
{
    const ProbabilityCase& c = GetParam();
    StrongSettings settings = Plain();
    settings.relocationPrior = c.relocationPrior;
    StrongEngine engine(settings);
    const StrongBoard board = BoardFromPicture(c.picture, c.minesLeft);
    const StrongAnalysis a = engine.Analyse(board);
    ASSERT_TRUE(a.consistent);
    ASSERT_TRUE(a.exact);
    EXPECT_NEAR(a.mine[static_cast<std::size_t>(Index(board, c.x, c.y))],
                static_cast<double>(c.numerator) / c.denominator, 1e-12);
}

// How they were worked out:
// "1." / "..": one mine among the 1's three squares, none elsewhere.
// ".1.1....": the two 1s share the square between them: either it is the
// mine (1 mine), or both outer squares are (2 mines). The three squares
// right of them touch no number; with 2 mines left the first way leaves
// C(3,1) = 3 ways outside, the second C(3,0) = 1: 3/4 against 1/4, and an
// outside square holds the remaining mine in 3 of the 4 weighted ways, a
// third of the time each: 1/4. With 3 mines: C(3,2) = 3 against C(3,1) = 3.
// With the top-left square weighted twice (the game moves a first-click
// mine there), the second way weighs 2: 3/5 and 2/5.
// "1.." / "...": the 1's three squares hold one mine; the two right-hand
// squares hold the rest of the counter: 0, 1 or 2 of 2.
// "11." / "...": 3 x 2 with numbers at the top left: the left 1 sees
// (0,1), (1,1); the right 1 sees (0,1), (1,1), (2,0), (2,1), so (2,0) and
// (2,1) are safe (a subset), and the mine is (0,1) or (1,1): 1/2 each.
INSTANTIATE_TEST_SUITE_P(
    HandWorked, Probabilities,
    testing::Values(ProbabilityCase{"OneAmongThree", {"1.", ".."}, 1, false, 1, 1, 1, 3},
                    ProbabilityCase{"SharedSquareTwoMinesLeft", {".1.1...."}, 2, false, 2, 0, 3, 4},
                    ProbabilityCase{"OuterSquareTwoMinesLeft", {".1.1...."}, 2, false, 0, 0, 1, 4},
                    ProbabilityCase{"OutsideTwoMinesLeft", {".1.1...."}, 2, false, 6, 0, 1, 4},
                    ProbabilityCase{"SharedSquareThreeMinesLeft", {".1.1...."}, 3, false, 2, 0, 1, 2},
                    ProbabilityCase{"OutsideThreeMinesLeft", {".1.1...."}, 3, false, 7, 0, 1, 2},
                    ProbabilityCase{"TopLeftWeightedTwice", {".1.1...."}, 2, true, 0, 0, 2, 5},
                    ProbabilityCase{"SharedSquareWithTopLeftWeighted", {".1.1...."}, 2, true, 2, 0, 3, 5},
                    ProbabilityCase{"CounterOneOutsideSafe", {"1..", "..."}, 1, false, 2, 1, 0, 1},
                    ProbabilityCase{"CounterTwoOutsideHalf", {"1..", "..."}, 2, false, 2, 1, 1, 2},
                    ProbabilityCase{"CounterThreeOutsideMine", {"1..", "..."}, 3, false, 2, 0, 1, 1},
                    ProbabilityCase{"CounterThreeFrontierThird", {"1..", "..."}, 3, false, 1, 1, 1, 3},
                    ProbabilityCase{"SubsetLeavesAHalf", {"11.", "..."}, 1, false, 0, 1, 1, 2},
                    ProbabilityCase{"SubsetSquareSafe", {"11.", "..."}, 1, false, 2, 1, 0, 1},
                    ProbabilityCase{"FlagCountsAsAMine", {"2F", ".."}, 1, false, 0, 1, 1, 2}),
    [](const testing::TestParamInfo<ProbabilityCase>& info) { return std::string(info.param.name); });

// Every layout of a small field played through the game's own first
// uncover (bottom right, where the engine starts): for each board the
// engine can then see, the true mine chance of each covered square is the
// share of the layouts behind that board with a mine there. The game moves
// a mine from under the first uncover to the top left (or further along
// the top row when that holds a mine already), so a board's layouts weigh
// 1 + their run of mines from the top left: the engine's probabilities
// must be exactly those shares.
TEST(StrongRelocation, ProbabilitiesAreTheTrueSharesUnderTheGamesRule)
{
    constexpr int kWidth = 5;
    constexpr int kHeight = 3;
    constexpr int kMines = 5;
    constexpr int kSquares = kWidth * kHeight;
    struct Seen {
        StrongBoard board;
        int layouts = 0;
        std::vector<int> mines = std::vector<int>(kSquares, 0);
    };
    std::vector<Seen> seen;
    ForEachOpenedLayout(kWidth, kHeight, kMines, [&](const Field& field, const StrongBoard& board) {
        auto it =
            std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.board.squares == board.squares; });
        if (it == seen.end()) {
            seen.push_back(Seen{board});
            it = seen.end() - 1;
        }
        ++it->layouts;
        for (int i = 0; i < kSquares; ++i)
            it->mines[static_cast<std::size_t>(i)] += field.HasMine(i % kWidth, i / kWidth);
    });
    int checked = 0;
    int runsOfTwo = 0;
    for (const Seen& s : seen) {
        StrongEngine engine; // the default: the relocation weight on
        engine.Decide(BoardFromPicture(std::vector<std::string>(kHeight, std::string(kWidth, '.')), kMines));
        const StrongAnalysis a = engine.Analyse(s.board);
        ASSERT_TRUE(a.exact);
        for (int i = 0; i < kSquares; ++i) {
            if (s.board.squares[static_cast<std::size_t>(i)] != MSI_BLANK) continue;
            const double truth = static_cast<double>(s.mines[static_cast<std::size_t>(i)]) / s.layouts;
            EXPECT_NEAR(a.mine[static_cast<std::size_t>(i)], truth, 1e-9)
                << "square " << i << " of a board with " << s.layouts << " layouts";
            ++checked;
        }
        if (s.board.squares[0] == MSI_BLANK && s.board.squares[1] == MSI_BLANK) ++runsOfTwo;
    }
    // The boards cover runs longer than one square, where a factor 2 on the
    // top-left square alone would be wrong.
    EXPECT_GT(runsOfTwo, 10);
    EXPECT_GT(checked, 400);
}

// ---- certain moves ----

TEST(StrongCertainMoves, APairOfNumbersDecidesWhatNoSingleNumberCan)
{
    // The 1-2-1 under three covered squares: the 2 sees all three, the 1 on
    // its left two of them, so the third is a mine; then the right 1 has its
    // mine, and the middle square is safe.
    StrongEngine engine(Plain());
    const StrongBoard board = BoardFromPicture({"...", "121"}, 2);
    const StrongAnalysis a = engine.Analyse(board);
    EXPECT_EQ(a.certain[0], 2);
    EXPECT_EQ(a.certain[1], 1);
    EXPECT_EQ(a.certain[2], 2);
    EXPECT_FALSE(a.bySingleNumbers[1]);

    const StrongTurn turn = engine.Decide(board);
    EXPECT_EQ(turn.kind, StrongKind::Deduction);
    EXPECT_EQ(turn.moves, (std::vector<StrongMove>{{1, 0, false}}));
}

TEST(StrongCertainMoves, SingleNumbersComeFirstAndFlagsOnlyWhenAsked)
{
    // The lower left 1 has one covered square, a mine; it is the upper 1's
    // mine too, which clears the right column.
    const StrongBoard board = BoardFromPicture({".1.", "11."}, 1);
    StrongEngine engine(Plain());
    const StrongTurn turn = engine.Decide(board);
    EXPECT_EQ(turn.kind, StrongKind::SingleNumber);
    EXPECT_EQ(turn.moves, (std::vector<StrongMove>{{2, 0, false}, {2, 1, false}}));

    StrongSettings flagging = Plain();
    flagging.flagMines = true;
    StrongEngine flagger(flagging);
    const StrongTurn flagged = flagger.Decide(board);
    EXPECT_EQ(flagged.kind, StrongKind::SingleNumber);
    EXPECT_EQ(flagged.moves, (std::vector<StrongMove>{{2, 0, false}, {2, 1, false}, {0, 0, true}}));
}

TEST(StrongCertainMoves, TheCounterClearsTheSquaresNoNumberTouches)
{
    // The 1's squares hold the only mine left: the right column is safe.
    StrongEngine engine(Plain());
    const StrongTurn turn = engine.Decide(BoardFromPicture({"1..", "..."}, 1));
    EXPECT_EQ(turn.kind, StrongKind::Deduction);
    EXPECT_EQ(turn.moves, (std::vector<StrongMove>{{2, 0, false}, {2, 1, false}}));
    // With two mines left nothing is certain: a guess, never a flag.
    const StrongTurn guess = engine.Decide(BoardFromPicture({"1..", "..."}, 2));
    EXPECT_EQ(guess.kind, StrongKind::Guess);
    ASSERT_EQ(guess.moves.size(), 1u);
    EXPECT_FALSE(guess.moves[0].mark);
}

TEST(StrongCertainMoves, ANumberNextToAnUnreadableSquareDecidesNothing)
{
    // Read as it stands, the left 1 would put its mine on (2, 0) and clear
    // (4, 0) through the right 1; but its mine may be the unreadable square.
    StrongEngine engine(Plain());
    const StrongBoard board = BoardFromPicture({"?1.1."}, 2);
    const StrongAnalysis a = engine.Analyse(board);
    EXPECT_EQ(a.certain[2], 0);
    EXPECT_EQ(a.certain[4], 0);
    EXPECT_EQ(engine.Decide(board).kind, StrongKind::Guess);
}

TEST(StrongFirstMove, IsACornerAwayFromWhereTheGameMovesAMine)
{
    StrongEngine engine;
    const StrongTurn turn = engine.Decide(BoardFromPicture({".....", ".....", "....."}, 4));
    EXPECT_EQ(turn.kind, StrongKind::Guess);
    EXPECT_EQ(turn.moves, (std::vector<StrongMove>{{4, 2, false}}));
}

// ---- the guess: dead squares and progress ----

struct GuessCase {
    const char* name;
    bool avoidDeadSquares;
    double progressWeight;
    int x;
    int y;
};

class StrongGuessChoice : public testing::TestWithParam<GuessCase> {};

// Two mines among six covered squares on a 3 x 3 field, five layouts:
// either (0,0) and (2,2) are the mines, or (0,0) and (2,2) are safe with one
// mine in {(2,0), (2,1)} and one in {(0,2), (1,2)}. (0,0) and (2,2) are the
// safest (1 in 5) and each one's safety implies the other's, but (0,0) is
// dead: all its neighbours are numbers, so it can only show 0, while (2,2)
// shows 0, 1 or 2 and settles everything but the 1. (0,0) comes first in
// the candidates' order (no undecided neighbour, a sure opening by the
// tie-breaks), and both settle some square whenever they are safe, so only
// the dead-square rule or the expected count of new safe squares (1 for
// (0,0), (3 + 1 + 1 + 3) / 4 = 2 for (2,2)) tells them apart.
TEST_P(StrongGuessChoice, PrefersTheSquareThatTellsSomething)
{
    const GuessCase& c = GetParam();
    const StrongBoard board = BoardFromPicture({".1.", "12.", "..."}, 2);
    StrongSettings settings = Plain();
    settings.level = StrongSettings::Level::TieBreaks; // no endgame search over the guess
    settings.guessSearchDepth = 0;                     // the score these two rules belong to
    settings.avoidDeadSquares = c.avoidDeadSquares;
    settings.progressWeight = c.progressWeight;
    StrongEngine engine(settings);
    const StrongAnalysis a = engine.Analyse(board);
    ASSERT_TRUE(a.exact);
    ASSERT_NEAR(a.mine[static_cast<std::size_t>(Index(board, 0, 0))], 0.2, 1e-12);
    ASSERT_NEAR(a.mine[static_cast<std::size_t>(Index(board, 2, 2))], 0.2, 1e-12);
    ASSERT_NEAR(a.mine[static_cast<std::size_t>(Index(board, 2, 0))], 0.4, 1e-12);
    const StrongTurn turn = engine.Decide(board);
    EXPECT_EQ(turn.kind, StrongKind::Guess);
    const std::uint8_t x = static_cast<std::uint8_t>(c.x);
    const std::uint8_t y = static_cast<std::uint8_t>(c.y);
    EXPECT_EQ(turn.moves, (std::vector<StrongMove>{{x, y, false}}));
}

INSTANTIATE_TEST_SUITE_P(DeadSquaresAndProgress, StrongGuessChoice,
                         testing::Values(GuessCase{"NeitherRuleTakesTheFirstCandidate", false, 0.0, 0, 0},
                                         GuessCase{"DeadSquaresAvoided", true, 0.0, 2, 2},
                                         GuessCase{"MoreNewSafeSquares", false, 0.01, 2, 2},
                                         GuessCase{"Both", true, 0.01, 2, 2}),
                         [](const testing::TestParamInfo<GuessCase>& info) { return std::string(info.param.name); });

// When every candidate is dead the rule cannot pass over them all: in a
// coin toss between two squares that can only show 1, the first is still
// guessed.
TEST(StrongGuessChoice, EveryCandidateDeadStillGuesses)
{
    const StrongBoard board = BoardFromPicture({"..", "11"}, 1);
    StrongSettings settings = Plain();
    settings.level = StrongSettings::Level::TieBreaks;
    settings.guessSearchDepth = 0;
    settings.avoidDeadSquares = true;
    StrongEngine engine(settings);
    const StrongAnalysis a = engine.Analyse(board);
    ASSERT_NEAR(a.mine[static_cast<std::size_t>(Index(board, 1, 0))], 0.5, 1e-12);
    const StrongTurn turn = engine.Decide(board);
    EXPECT_EQ(turn.kind, StrongKind::Guess);
    EXPECT_EQ(turn.moves, (std::vector<StrongMove>{{0, 0, false}}));
}

// ---- the endgame search ----

// Every layout of `mines` mines among the covered squares of a picture
// that agrees with its numbers, found by brute force.
std::vector<std::vector<bool>> Layouts(const StrongBoard& board, int mines)
{
    std::vector<int> covered;
    for (int i = 0; i < static_cast<int>(board.squares.size()); ++i)
        if (board.squares[static_cast<std::size_t>(i)] == MSI_BLANK) covered.push_back(i);
    std::vector<std::vector<bool>> out;
    const int n = static_cast<int>(covered.size());
    for (unsigned bits = 0; bits < (1u << n); ++bits) {
        if (std::popcount(bits) != mines) continue;
        std::vector<bool> layout(board.squares.size(), false);
        for (int v = 0; v < n; ++v)
            if (((bits >> v) & 1u) != 0) layout[static_cast<std::size_t>(covered[static_cast<std::size_t>(v)])] = true;
        bool fits = true;
        for (int i = 0; i < static_cast<int>(board.squares.size()) && fits; ++i) {
            if (board.squares[static_cast<std::size_t>(i)] > 8) continue;
            int around = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = i % board.width + dx;
                    const int y = i / board.width + dy;
                    if ((dx != 0 || dy != 0) && x >= 0 && y >= 0 && x < board.width && y < board.height &&
                        layout[static_cast<std::size_t>(y * board.width + x)])
                        ++around;
                }
            fits = around == board.squares[static_cast<std::size_t>(i)];
        }
        if (fits) out.push_back(layout);
    }
    return out;
}

// The share of the layouts that an engine wins from the position, playing
// each of them out on a real field.
double WinShare(const StrongSettings& settings, const StrongBoard& board, const std::vector<std::vector<bool>>& layouts)
{
    int won = 0;
    for (const std::vector<bool>& layout : layouts) {
        Field field(board.width, board.height, layout);
        for (int i = 0; i < static_cast<int>(board.squares.size()); ++i)
            if (board.squares[static_cast<std::size_t>(i)] <= 8) field.Uncover(i % board.width, i / board.width);
        EXPECT_EQ(BoardFromField(field).squares, board.squares);
        StrongEngine engine(settings);
        PlayOut(engine, field);
        if (field.state() == FieldState::Won) ++won;
    }
    return static_cast<double>(won) / static_cast<double>(layouts.size());
}

TEST(StrongEndgame, TheBestGuessIsNotTheSafestSquare)
{
    // Four mines among nine covered squares, ten layouts. The safest square
    // (4, 1) is a mine in 2 of 10, but what it shows leaves a coin toss;
    // (2, 0) is a mine in 4 of 10 and, when safe, settles everything.
    const StrongBoard board = BoardFromPicture({"01...", "12...", "..2.1"}, 4);
    const auto layouts = Layouts(board, 4);
    ASSERT_EQ(layouts.size(), 10u);

    StrongEngine engine(Plain());
    const StrongAnalysis a = engine.Analyse(board);
    const StrongEngine::EndgameChoice choice = engine.SolveEndgame(board);
    ASSERT_EQ(choice.square, Index(board, 2, 0));
    EXPECT_EQ(choice.arrangements, 10);
    EXPECT_NEAR(a.mine[static_cast<std::size_t>(choice.square)], 0.4, 1e-12);
    EXPECT_NEAR(a.mine[static_cast<std::size_t>(Index(board, 4, 1))], 0.2, 1e-12);
    EXPECT_NEAR(choice.winProbability, 0.5, 1e-12);

    // Played out on every layout: the search's engine wins what it said,
    // the engine that guesses the safest square wins less.
    EXPECT_NEAR(WinShare(Plain(), board, layouts), 0.5, 1e-12);
    StrongSettings safest = Plain();
    safest.level = StrongSettings::Level::TieBreaks;
    EXPECT_LT(WinShare(safest, board, layouts), 0.5);
}

// ---- the guess search ----

using Layout = std::vector<bool>;

int NumberAt(const StrongBoard& b, const Layout& l, int c)
{
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = c % b.width + dx;
            const int y = c / b.width + dy;
            if ((dx != 0 || dy != 0) && x >= 0 && y >= 0 && x < b.width && y < b.height &&
                l[static_cast<std::size_t>(y * b.width + x)])
                ++n;
        }
    return n;
}

// The guess search's values worked out on the layouts themselves: a guess
// is worth its share of safe layouts times, over the numbers it shows, the
// share of each times 1 when some other covered square is then safe in
// every layout left (or none is undecided), else the worth of the next
// guess: the safest square's chance (depth 1) or the best guess valued at
// depth 1 (depth 2).
struct BruteSearch {
    const StrongBoard& board;

    double Value(const std::vector<Layout>& ls, std::vector<bool> open, int c, int depth) const
    {
        std::vector<std::vector<Layout>> parts(9);
        double safe = 0;
        for (const Layout& l : ls)
            if (!l[static_cast<std::size_t>(c)]) {
                parts[static_cast<std::size_t>(NumberAt(board, l, c))].push_back(l);
                ++safe;
            }
        if (safe == 0) return 0;
        open[static_cast<std::size_t>(c)] = true;
        double sum = 0;
        for (const std::vector<Layout>& part : parts)
            if (!part.empty()) sum += static_cast<double>(part.size()) / safe * Next(part, open, depth);
        return safe / static_cast<double>(ls.size()) * sum;
    }

    // The worth of the position after a number: 1 with progress.
    double Next(const std::vector<Layout>& ls, const std::vector<bool>& open, int depth) const
    {
        double lowest = 1;
        std::vector<int> undecided;
        for (int s = 0; s < static_cast<int>(board.squares.size()); ++s) {
            if (board.squares[static_cast<std::size_t>(s)] != MSI_BLANK || open[static_cast<std::size_t>(s)]) continue;
            const auto mines =
                std::count_if(ls.begin(), ls.end(), [s](const Layout& l) { return l[static_cast<std::size_t>(s)]; });
            if (mines == 0) return 1; // a square certainly safe: progress
            if (mines == static_cast<long>(ls.size())) continue;
            undecided.push_back(s);
            lowest = std::min(lowest, static_cast<double>(mines) / static_cast<double>(ls.size()));
        }
        if (undecided.empty()) return 1;
        if (depth <= 1) return 1 - lowest;
        double best = 0;
        for (int s : undecided) best = std::max(best, Value(ls, open, s, depth - 1));
        return best;
    }
};

TEST(StrongGuessSearch, OutcomeChancesAndValuesAreThoseOfTheLayouts)
{
    // Every covered square touches a number, so that every square is a
    // candidate of the two-step search (tolerance 1).
    struct Case {
        Rows picture;
        int mines;
    };
    for (const Case& c : {Case{{"1..3.", "....."}, 4}, Case{{"12...", "...3."}, 4}, Case{{".2..1", ".2..."}, 3}}) {
        const StrongBoard board = BoardFromPicture(c.picture, c.mines);
        const std::vector<Layout> layouts = Layouts(board, c.mines);
        ASSERT_GT(layouts.size(), 4u);
        const BruteSearch brute{board};
        int valued = 0;
        int twoStepsDiffer = 0;
        for (int depth : {1, 2}) {
            StrongSettings settings = Plain();
            settings.guessSearchDepth = depth;
            settings.guessTolerance = 1.0;
            settings.searchCandidates = 100;
            StrongEngine engine(settings);
            const StrongAnalysis a = engine.Analyse(board);
            for (int s = 0; s < static_cast<int>(board.squares.size()); ++s) {
                const double mine = a.mine[static_cast<std::size_t>(s)];
                if (board.squares[static_cast<std::size_t>(s)] != MSI_BLANK || mine <= 0 || mine >= 1) continue;
                const StrongEngine::GuessValue g = engine.ValueGuess(board, s);
                ASSERT_TRUE(g.exact) << "square " << s;
                const auto safe = std::count_if(layouts.begin(), layouts.end(),
                                                [s](const Layout& l) { return !l[static_cast<std::size_t>(s)]; });
                EXPECT_NEAR(g.safe, static_cast<double>(safe) / static_cast<double>(layouts.size()), 1e-12);
                std::vector<std::pair<int, double>> numbers;
                for (int n = 0; n <= 8; ++n) {
                    const auto shown = std::count_if(layouts.begin(), layouts.end(), [&](const Layout& l) {
                        return !l[static_cast<std::size_t>(s)] && NumberAt(board, l, s) == n;
                    });
                    if (shown > 0) numbers.emplace_back(n, static_cast<double>(shown) / static_cast<double>(safe));
                }
                ASSERT_EQ(g.numbers.size(), numbers.size()) << "square " << s;
                for (std::size_t k = 0; k < numbers.size(); ++k) {
                    EXPECT_EQ(g.numbers[k].first, numbers[k].first);
                    EXPECT_NEAR(g.numbers[k].second, numbers[k].second, 1e-12);
                }
                const std::vector<bool> open(board.squares.size(), false);
                const double truth = brute.Value(layouts, open, s, depth);
                EXPECT_NEAR(g.value, truth, 1e-12) << "square " << s << ", depth " << depth;
                if (depth == 2 && std::abs(truth - brute.Value(layouts, open, s, 1)) > 1e-6) ++twoStepsDiffer;
                ++valued;
            }
        }
        // The positions are no trivial ones: several guesses, and two steps
        // see what one does not.
        EXPECT_GT(valued, 8);
        EXPECT_GT(twoStepsDiffer, 0);
    }
}

// ---- properties on positions from real games ----

struct GameSize {
    int width;
    int height;
    int mines;
    int games;
};

TEST(StrongProperties, CertainMovesAreRightAndProbabilitiesAddUpInRealGames)
{
    long certainChecked = 0;
    long won = 0;
    for (const GameSize& size : {GameSize{9, 9, 10, 30}, GameSize{16, 16, 40, 12}, GameSize{30, 16, 99, 6}}) {
        for (int g = 0; g < size.games; ++g) {
            std::uint64_t rng = GameStreamSeed(77, g + 1, SeedStream::Mines);
            Field field = Field::WithRandomMines(size.width, size.height, size.mines, rng);
            StrongEngine engine;
            StrongEngine analyst;
            for (int turn = 0; turn < 2000 && !field.Over(); ++turn) {
                const StrongBoard board = BoardFromField(field);
                if (field.Started()) {
                    const StrongAnalysis a = analyst.Analyse(board);
                    ASSERT_TRUE(a.consistent);
                    double expected = 0;
                    for (std::size_t i = 0; i < a.certain.size(); ++i) {
                        const int x = static_cast<int>(i) % size.width;
                        const int y = static_cast<int>(i) / size.width;
                        if (a.certain[i] != 0) {
                            ASSERT_EQ(a.certain[i] == 2, field.HasMine(x, y)) << "square " << x << ", " << y;
                            ++certainChecked;
                        }
                        if (a.mine[i] >= 0) expected += a.mine[i];
                    }
                    for (const StrongAnalysis::Group& group : a.groups) {
                        if (!group.exact) continue;
                        double sum = 0;
                        for (int s : group.squares) sum += a.mine[static_cast<std::size_t>(s)];
                        EXPECT_NEAR(sum, group.expectedMines, 1e-9 * (1 + sum));
                    }
                    if (a.exact) {
                        EXPECT_NEAR(expected, board.minesLeft, 1e-6);
                    }
                }
                const StrongTurn t = engine.Decide(board);
                ASSERT_FALSE(t.moves.empty());
                if (t.kind == StrongKind::Guess) {
                    ASSERT_EQ(t.moves.size(), 1u);
                }
                for (const StrongMove& m : t.moves) {
                    ASSERT_FALSE(m.mark);
                    if (t.kind != StrongKind::Guess) {
                        ASSERT_FALSE(field.HasMine(m.x, m.y));
                    }
                    field.Uncover(m.x, m.y);
                }
            }
            ASSERT_TRUE(field.Over());
            if (field.state() == FieldState::Won) ++won;
        }
    }
    EXPECT_GT(certainChecked, 1000);
    EXPECT_GT(won, 10);
}

// ---- the think mode ----

// The layouts the think mode draws against their true shares, a table of
// boards: each drawn layout must be one that fits the board, and each
// layout's share of the draws its true share (a chi-square over the
// layouts, far below what a wrong distribution gives on this many draws).
struct DrawCase {
    const char* name;
    StrongBoard board;
    bool relocationPrior;
    // The layouts (one bool per square) that fit, with their true weights.
    std::vector<std::pair<std::vector<bool>, double>> truth;
};

// The 5 x 3 field with 5 mines after its first uncover in the bottom-right
// corner under the game's rule (a mine there moves to the top left): the
// board seen most often with both top-left squares covered, and the layouts
// behind it as the game leaves them (weighed by how many drawn layouts
// lead to each).
DrawCase RelocatedBoard()
{
    constexpr int kWidth = 5;
    constexpr int kHeight = 3;
    constexpr int kSquares = kWidth * kHeight;
    struct Seen {
        StrongBoard board;
        std::vector<std::pair<std::vector<bool>, double>> layouts;
        int total = 0;
    };
    std::vector<Seen> seen;
    ForEachOpenedLayout(kWidth, kHeight, 5, [&](const Field& field, const StrongBoard& board) {
        if (board.squares[0] != MSI_BLANK || board.squares[1] != MSI_BLANK) return;
        std::vector<bool> after(kSquares);
        for (int i = 0; i < kSquares; ++i) after[static_cast<std::size_t>(i)] = field.HasMine(i % kWidth, i / kWidth);
        auto it =
            std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.board.squares == board.squares; });
        if (it == seen.end()) {
            seen.push_back(Seen{board, {}, 0});
            it = seen.end() - 1;
        }
        ++it->total;
        auto at = std::find_if(it->layouts.begin(), it->layouts.end(), [&](const auto& l) { return l.first == after; });
        if (at == it->layouts.end())
            it->layouts.emplace_back(after, 1.0);
        else
            at->second += 1.0;
    });
    const auto most = std::max_element(
        seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.layouts.size() < b.layouts.size(); });
    return DrawCase{"RelocatedTopLeft", most->board, true, most->layouts};
}

DrawCase PlainBoard(const char* name, const Rows& picture, int mines)
{
    const StrongBoard board = BoardFromPicture(picture, mines);
    DrawCase c{name, board, false, {}};
    for (const std::vector<bool>& l : Layouts(board, mines)) c.truth.emplace_back(l, 1.0);
    return c;
}

TEST(StrongThink, DrawnLayoutsFollowTheExactDistribution)
{
    const std::vector<DrawCase> cases = {
        // Two groups and squares off the frontier: the counter links them.
        PlainBoard("GroupsAndOutside", {"01...", "12...", "..2.1"}, 4),
        PlainBoard("ACoinTossAndManySquaresOffTheFrontier", {"1....", "1....", "....."}, 3),
        // A group that holds one mine (2 ways) or two (3 ways): the squares
        // off the frontier weigh C(7, 3) against C(7, 2).
        PlainBoard("AGroupOfOneOrTwoMines", {"1.1..", ".....", "....."}, 4),
        RelocatedBoard(),
    };
    constexpr int kDraws = 40000;
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.truth.size(), 4u);
        StrongSettings settings;
        settings.relocationPrior = c.relocationPrior;
        StrongEngine engine(settings);
        // The engine's own first uncover, in the bottom-right corner.
        engine.Decide(BoardFromPicture(
            Rows(static_cast<std::size_t>(c.board.height), std::string(static_cast<std::size_t>(c.board.width), '.')),
            c.board.minesLeft));
        const auto drawn = engine.DrawLayouts(c.board, kDraws, 12345);
        ASSERT_EQ(drawn.size(), static_cast<std::size_t>(kDraws));
        double total = 0;
        for (const auto& t : c.truth) total += t.second;
        std::vector<int> counts(c.truth.size(), 0);
        for (const std::vector<std::uint8_t>& d : drawn) {
            std::vector<bool> mines(d.size());
            for (std::size_t i = 0; i < d.size(); ++i) mines[i] = d[i] != 0;
            const auto it =
                std::find_if(c.truth.begin(), c.truth.end(), [&](const auto& t) { return t.first == mines; });
            ASSERT_NE(it, c.truth.end()) << "a drawn layout that does not fit the board";
            ++counts[static_cast<std::size_t>(it - c.truth.begin())];
        }
        double chi2 = 0;
        for (std::size_t k = 0; k < counts.size(); ++k) {
            const double expected = kDraws * c.truth[k].second / total;
            chi2 += (counts[k] - expected) * (counts[k] - expected) / expected;
        }
        // Degrees of freedom: layouts - 1; their 99.9% point is below 3 x that + 25.
        EXPECT_LT(chi2, 3.0 * static_cast<double>(counts.size() - 1) + 25.0) << counts.size() << " layouts";
    }
}

TEST(StrongThink, PlayingOutPicksTheGuessThatWinsMoreOften)
{
    // The endgame board of StrongEndgame: the safest square (4, 1) wins 2
    // layouts in 10 at best, (2, 0) wins 5 in 10. The engine here stops
    // before its endgame search, so its own choice is the safest square;
    // played out (with the engine's endgame search after the first move),
    // (2, 0) is taken.
    const StrongBoard board = BoardFromPicture({"01...", "12...", "..2.1"}, 4);
    const auto layouts = Layouts(board, 4);
    const int safest = Index(board, 4, 1);
    const int best = Index(board, 2, 0);
    // The true share each candidate wins when played first and the rest
    // played by the engine, on every layout.
    const auto share = [&](int first) {
        int won = 0;
        for (const std::vector<bool>& layout : layouts) {
            if (layout[static_cast<std::size_t>(first)]) continue;
            Field field(board.width, board.height, layout);
            for (int i = 0; i < static_cast<int>(board.squares.size()); ++i)
                if (board.squares[static_cast<std::size_t>(i)] <= 8) field.Uncover(i % board.width, i / board.width);
            field.Uncover(first % board.width, first / board.width);
            StrongEngine engine(Plain());
            PlayOut(engine, field);
            if (field.state() == FieldState::Won) ++won;
        }
        return static_cast<double>(won) / static_cast<double>(layouts.size());
    };
    ASSERT_LT(share(safest), share(best));

    StrongSettings settings = Plain();
    settings.thinkPlayouts = 3000;
    StrongEngine engine(settings);
    const StrongEngine::ThinkOutcome out = engine.ThinkAbout(board, {safest, best}, 99);
    ASSERT_EQ(out.wins.size(), 2u);
    EXPECT_EQ(out.square, best);
    EXPECT_GT(out.draws, 50);
    EXPECT_LE(out.draws, 3000);
    // Without the candidate dropped early, its share is the true one (3000
    // draws: a standard deviation under 0.01).
    EXPECT_NEAR(static_cast<double>(out.wins[1]) / out.draws, share(best), 0.04);

    // The same with the better square given first: it stays.
    EXPECT_EQ(engine.ThinkAbout(board, {best, safest}, 99).square, best);
    // A time budget alone stops once one candidate is clearly ahead (the
    // two minutes are only reached when that stop fails).
    StrongSettings timed = Plain();
    timed.thinkMs = 120000;
    StrongEngine patient(timed);
    const StrongEngine::ThinkOutcome early = patient.ThinkAbout(board, {safest, best}, 7);
    EXPECT_EQ(early.square, best);
    EXPECT_GE(early.draws, 16);
    EXPECT_LT(early.draws, 1000);
    // With a margin no lead can pass, the first candidate always stays.
    settings.thinkMargin = 1e9;
    StrongEngine stubborn(settings);
    EXPECT_EQ(stubborn.ThinkAbout(board, {safest, best}, 99).square, safest);
}

// The think mode off (no budget), or on with a margin no candidate can
// pass, leaves every move and trace line of real games as the engine
// without it plays them: its ranking starts with the engine's own choice.
TEST(StrongThink, OffOrOutvotedChangesNoMove)
{
    StrongSettings off;
    off.thinkCandidates = 6;
    off.thinkMargin = 0;
    StrongSettings outvoted;
    outvoted.thinkPlayouts = 2;
    outvoted.thinkMargin = 1e9;
    int guesses = 0;
    for (const GameSize& size : {GameSize{9, 9, 10, 12}, GameSize{30, 16, 99, 6}}) {
        for (int g = 0; g < size.games; ++g) {
            std::uint64_t rng = GameStreamSeed(31, g + 1, SeedStream::Mines);
            Field field = Field::WithRandomMines(size.width, size.height, size.mines, rng);
            StrongEngine plain;
            StrongEngine quiet(off);
            StrongEngine thinking(outvoted);
            for (int turn = 0; turn < 2000 && !field.Over(); ++turn) {
                const StrongBoard board = BoardFromField(field);
                const StrongTurn a = plain.Decide(board, true);
                const StrongTurn b = quiet.Decide(board, true);
                const StrongTurn c = thinking.Decide(board, false);
                ASSERT_EQ(a.moves, b.moves);
                ASSERT_EQ(a.trace, b.trace);
                ASSERT_EQ(a.moves, c.moves);
                ASSERT_EQ(a.kind, c.kind);
                ASSERT_FALSE(a.moves.empty());
                if (a.kind == StrongKind::Guess) ++guesses;
                for (const StrongMove& m : a.moves) field.Uncover(m.x, m.y);
            }
        }
    }
    EXPECT_GT(guesses, 30);
}

// ---- the look-ahead's budget ----

// A board from a layout: the covered squares as they are, every other
// square showing its number.
StrongBoard BoardFromLayout(int width, const Layout& mines, const std::vector<bool>& covered)
{
    StrongBoard b;
    b.width = width;
    b.height = static_cast<int>(mines.size()) / width;
    b.minesLeft = static_cast<int>(std::count(mines.begin(), mines.end(), true));
    b.squares.assign(mines.size(), MSI_BLANK);
    for (int s = 0; s < static_cast<int>(mines.size()); ++s)
        if (!covered[static_cast<std::size_t>(s)])
            b.squares[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(NumberAt(b, mines, s));
    return b;
}

// A large group and a small one, apart: covered rows 1 and 3 with a row of
// numbers between them (each number sees six of their squares, so the
// group has many arrangements), two rows of numbers below, and a 4 x 2
// block of covered squares at the bottom left, its lower row beyond the
// numbers. Guessing in the block leaves the large group as it is, but each
// of the guess's outcomes must still be solved whole. With the enumeration
// budget just above what the board's own solve takes, the look-ahead still
// values every guess there, exactly as with a budget a thousand times
// larger: the large group is counted once, by the board's own solve, for
// all the outcomes.
TEST(StrongLookAheadBudget, AGuessBesideALargeGroupIsStillValued)
{
    const int width = 10;
    const int height = 9;
    Layout mines(static_cast<std::size_t>(width * height), false);
    std::vector<bool> covered(mines.size(), false);
    const auto at = [width](int x, int y) { return static_cast<std::size_t>(y * width + x); };
    for (int x = 0; x < width; ++x) {
        for (int y : {0, 1, 3, 4}) covered[at(x, y)] = true;
        mines[at(x, 1)] = x % 3 != 2;
        mines[at(x, 3)] = x % 4 == 1;
        mines[at(x, 0)] = x % 5 == 0;
    }
    for (int x = 0; x < 4; ++x) covered[at(x, 7)] = covered[at(x, 8)] = true;
    mines[at(2, 7)] = mines[at(1, 8)] = true;
    const StrongBoard board = BoardFromLayout(width, mines, covered);

    StrongSettings settings = Plain();
    // The smallest budget (to 10%) that solves the board exactly, and half as much again.
    std::int64_t needed = 1;
    for (; needed < 10000000; needed += std::max<std::int64_t>(1, needed / 10)) {
        settings.enumerationBudget = needed;
        if (StrongEngine(settings).Analyse(board).exact) break;
    }
    ASSERT_LT(needed, 10000000);
    settings.enumerationBudget = needed + needed / 2;
    StrongSettings ample = settings;
    ample.enumerationBudget = 1000 * needed;
    StrongEngine tight(settings);
    StrongEngine reference(ample);

    const StrongAnalysis a = tight.Analyse(board);
    ASSERT_TRUE(a.exact);
    int valued = 0;
    for (int y : {7, 8})
        for (int x = 0; x < 4; ++x) {
            const auto s = static_cast<int>(at(x, y));
            const double mine = a.mine[static_cast<std::size_t>(s)];
            if (mine <= 0 || mine >= 1) continue;
            const StrongEngine::GuessValue g = tight.ValueGuess(board, s);
            const StrongEngine::GuessValue r = reference.ValueGuess(board, s);
            ASSERT_TRUE(r.exact);
            EXPECT_TRUE(g.exact) << "square " << x << ", " << y;
            EXPECT_NEAR(g.value, r.value, 1e-12) << "square " << x << ", " << y;
            ++valued;
        }
    EXPECT_GE(valued, 2);
}

// ---- the 50/50s ----

struct FiftyCase {
    const char* name;
    Rows picture;
    int minesLeft;
    StrongEngine::FiftyFiftyCount count;
};

class StrongFiftyFifties : public testing::TestWithParam<FiftyCase> {};

// Each board holds what its name says, worked out by hand ('F' a known mine):
// - an enclosed pair: the two squares of the top row, both seen by both 1s;
// - two of them, apart: counted separately;
// - an extended pair: the 1 and the 3 say one mine in (0,1) and (1,1), whose
//   only open neighbours, the bottom row's, touch both;
// - a pseudo pair: the 1 says one mine in (0,1) and (1,1), and (1,1) also
//   touches (2,1) and (2,2), which (0,1) does not;
// - a 2 x 2 block whose ring of 2s (the corners known mines) leaves only its
//   two diagonals; each 2 also sees a pair, but one whose squares each have
//   a number of their own, so no pair is counted;
// - none: three squares share each number.
TEST_P(StrongFiftyFifties, AreFoundAndCountedByKind)
{
    const FiftyCase& c = GetParam();
    StrongEngine engine(Plain());
    const StrongEngine::FiftyFiftyCount found = engine.CountFiftyFifties(BoardFromPicture(c.picture, c.minesLeft));
    EXPECT_EQ(found.enclosed, c.count.enclosed);
    EXPECT_EQ(found.extended, c.count.extended);
    EXPECT_EQ(found.pseudo, c.count.pseudo);
}

INSTANTIATE_TEST_SUITE_P(Boards, StrongFiftyFifties,
                         testing::Values(FiftyCase{"EnclosedPair", {"..", "11"}, 1, {1, 0, 0}},
                                         FiftyCase{"TwoEnclosedPairs", {"..", "11", "11", ".."}, 2, {2, 0, 0}},
                                         FiftyCase{"ExtendedPair", {"13F", "..F", "..F"}, 2, {0, 1, 0}},
                                         FiftyCase{"PseudoPair", {"12F", "...", "FF."}, 1, {0, 0, 1}},
                                         FiftyCase{"EnclosedBlock", {"F22F", "2..2", "2..2", "F22F"}, 2, {1, 0, 0}},
                                         FiftyCase{"None", {".1.", "12.", "..."}, 2, {0, 0, 0}}),
                         [](const testing::TestParamInfo<FiftyCase>& info) { return std::string(info.param.name); });

} // namespace
