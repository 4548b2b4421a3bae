// SPDX-License-Identifier: MIT
// The counters of a batch and the summary lines they give, character for
// character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_statistics.h"
#include "core/codes.h"
#include "support/decimal_separator_scope.h"

namespace {

using Lines = std::vector<std::string>;

// An aggregate, so the tables below can write a game as a brace list in the order result, ms,
// moves, cause. The default cause lets won and lost games leave the last value out.
struct Game {
    std::uint8_t result;
    // Whole milliseconds of one game; 32 bits are enough here, while the sum over a batch can need
    // more, as the test with 1000 long games shows.
    std::uint32_t ms;
    std::int64_t moves;
    GiveUpCause cause = GiveUpCause::None; // for a game given up
};

// Records the games in order as the batch runner numbers them: the first
// of n is number n - 1.
BatchStatistics Played(const std::vector<Game>& games, std::int64_t n)
{
    BatchStatistics statistics;
    // Starts at 1 so that the first game gets n - 1. With n = 5 and two games the numbers are 4
    // and 3, so n must be at least the number of games or the numbers turn negative.
    std::int64_t i = 1;
    for (const Game& game : games) statistics.Record(game.result, game.ms, game.moves, n - i++, game.cause);
    return statistics;
}

// 83 games won and 17 lost, 123456 ms in all.
BatchStatistics EightyThreeOfAHundred()
{
    std::vector<Game> games;
    // The 83 won games come first and the losses last. With 40 moves each, no loss counts as an
    // early one.
    for (int i = 0; i < 100; ++i) games.push_back({i < 83 ? MSI_WON : MSI_LOST, 1234, 40});
    // The last game takes up the remainder so that the total is exact: 99 * 1234 = 122166, which
    // leaves 1290 ms. It is a lost game, so the times of the won games all stay at 1234 ms.
    games.back().ms = 123456 - 99 * 1234;
    return Played(games, 100);
}

struct SeparatorCase {
    char separator;
    const char* won;
    const char* took;
};

// TEST_P needs a fixture class derived from TestWithParam; it stays empty because the struct
// handed out by GetParam() holds all that a case needs.
class SummaryExample : public testing::TestWithParam<SeparatorCase> {};

TEST_P(SummaryExample, LinesTwoAndThreeReadCharacterForCharacter)
{
    // Must be alive while SummaryLines runs, since the numbers are turned into text there;
    // changing the separator afterwards would not alter the finished lines.
    const DecimalSeparatorScope scope(GetParam().separator);
    const Lines lines = EightyThreeOfAHundred().SummaryLines(100);
    // ASSERT rather than EXPECT, so that a summary that is too short ends the test before the
    // indexing below reads past its end. Only a lower bound is asked for, because lines about won
    // and lost games follow the three checked here.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], GetParam().won);
    EXPECT_EQ(lines[2], GetParam().took);
}

// Both cases expect the same figures and differ only in the separator: 100 / 123.456 s rounds to
// 0.810 games per second, and 123.456 s / 100 = 1.23456 rounds to 1.235 seconds per game.
INSTANTIATE_TEST_SUITE_P(
    Separators, SummaryExample,
    testing::Values(SeparatorCase{'.', "Won 83 games out of 100 (83.00 %)",
                                  "Took 123.456 seconds to play 100 games (0.810 games/second = 1.235 seconds/game)"},
                    SeparatorCase{',', "Won 83 games out of 100 (83,00 %)",
                                  "Took 123,456 seconds to play 100 games (0,810 games/second = 1,235 seconds/game)"}));

TEST(BatchStatistics, TheSeparatorIsPutBackAfterAFrenchSummary)
{
    {
        // The inner block ends this scope's life, and its destructor has to restore the point
        // before the second summary is built. A separator left behind would also leak into the
        // tests that run later in the same process.
        const DecimalSeparatorScope scope(',');
        EXPECT_EQ(EightyThreeOfAHundred().SummaryLines(100)[1], "Won 83 games out of 100 (83,00 %)");
    }
    EXPECT_EQ(EightyThreeOfAHundred().SummaryLines(100)[1], "Won 83 games out of 100 (83.00 %)");
}

struct LossCase {
    std::int64_t moves;
    // Ends in a space, unlike the line for ten moves; the comparison is exact, so an editor that
    // trims the space inside the literal breaks the tests.
    const char* within5;
    const char* within10;
};

class LossesByMoves : public testing::TestWithParam<LossCase> {};

TEST_P(LossesByMoves, CountInTheFirstFiveOrTenMoves)
{
    // A single lost game gives no fastest or slowest line, so the summary is the empty line, the
    // won line, the time line and the two loss lines: five in all, with the loss lines at 3 and 4.
    const Lines lines = Played({{MSI_LOST, 1000, GetParam().moves}}, 1).SummaryLines(1);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], GetParam().within5);
    EXPECT_EQ(lines[4], GetParam().within10);
}

// Both limits are inclusive, and the cases sit on either side of each: 5 moves count for the first
// line and 6 do not, 10 count for the second and 11 do not. A loss after 0 moves counts for both.
INSTANTIATE_TEST_SUITE_P(Moves, LossesByMoves,
                         testing::Values(LossCase{0, "1 of 1 (100.0%) losses occurred within the first 5 moves ",
                                                  "1 of 1 (100.0%) losses occurred within the first 10 moves"},
                                         LossCase{5, "1 of 1 (100.0%) losses occurred within the first 5 moves ",
                                                  "1 of 1 (100.0%) losses occurred within the first 10 moves"},
                                         LossCase{6, "0 of 1 (0.0%) losses occurred within the first 5 moves ",
                                                  "1 of 1 (100.0%) losses occurred within the first 10 moves"},
                                         LossCase{10, "0 of 1 (0.0%) losses occurred within the first 5 moves ",
                                                  "1 of 1 (100.0%) losses occurred within the first 10 moves"},
                                         LossCase{11, "0 of 1 (0.0%) losses occurred within the first 5 moves ",
                                                  "0 of 1 (0.0%) losses occurred within the first 10 moves"}));

TEST(BatchStatistics, MixedLossesShareTheLossesOfTheWholeBatch)
{
    const Lines lines =
        Played({{MSI_LOST, 10, 3}, {MSI_WON, 10, 50}, {MSI_LOST, 10, 7}, {MSI_LOST, 10, 30}}, 4).SummaryLines(4);
    // Two lines more than for a batch without a win: the one won game adds the fastest and slowest
    // lines at 3 and 4 and moves the loss lines to 5 and 6.
    ASSERT_EQ(lines.size(), 7u);
    // The share is taken of the 3 losses, not of the 4 games. Of the losses at 3, 7 and 30 moves,
    // one lies within five (33.3%) and two within ten (66.7%).
    EXPECT_EQ(lines[5], "1 of 3 (33.3%) losses occurred within the first 5 moves ");
    EXPECT_EQ(lines[6], "2 of 3 (66.7%) losses occurred within the first 10 moves");
}

struct RecordCase {
    // Becomes the suffix of the test name through the lambda at the end of the table, so it must
    // be unique within the table and made of letters and digits.
    const char* name;
    std::vector<Game> games;
    Lines expected; // the whole summary
};

class Summary : public testing::TestWithParam<RecordCase> {};

TEST_P(Summary, HasTheLinesItsGamesCallFor)
{
    const RecordCase& c = GetParam();
    const auto n = static_cast<std::int64_t>(c.games.size());
    // Compares the whole vector, so a missing, extra or misplaced line fails too. As n is the
    // number of games recorded, no line about games asked for may appear.
    EXPECT_EQ(Played(c.games, n).SummaryLines(n), c.expected);
}

// Games are numbered downwards: in EveryGameWon the 900 ms game is number 1 and the 2100 ms game
// number 0. Lines without a subject are left out: no fastest or slowest line without a win, no
// loss lines without a loss. In the last case four games are given up but the causes add up to
// three, since None is counted and not named; the causes also stand in a fixed order, unreadable
// before window gone, although the latter was recorded first.
INSTANTIATE_TEST_SUITE_P(
    Cases, Summary,
    testing::Values(
        RecordCase{"EveryGameWon",
                   {{MSI_WON, 1500, 30}, {MSI_WON, 900, 25}, {MSI_WON, 2100, 40}},
                   {"", "Won 3 games out of 3 (100.00 %)",
                    "Took 4.500 seconds to play 3 games (0.667 games/second = 1.500 seconds/game)",
                    "Fastest game (1) was won in 0.9000 seconds", "Slowest game (0) was won in 2.1000 seconds"}},
        RecordCase{"NoGameWon",
                   {{MSI_LOST, 500, 2}, {MSI_LOST, 700, 12}},
                   {"", "Won 0 games out of 2 (0.00 %)",
                    "Took 1.200 seconds to play 2 games (1.667 games/second = 0.600 seconds/game)",
                    "1 of 2 (50.0%) losses occurred within the first 5 moves ",
                    "1 of 2 (50.0%) losses occurred within the first 10 moves"}},
        // Longer than 65.535 s: still the fastest, and the fastest line is there.
        RecordCase{"LongGamesStillHoldTheTitles",
                   {{MSI_WON, 80000, 90}, {MSI_WON, 70000, 80}},
                   {"", "Won 2 games out of 2 (100.00 %)",
                    "Took 150.000 seconds to play 2 games (0.013 games/second = 75.000 seconds/game)",
                    "Fastest game (0) was won in 70.0000 seconds", "Slowest game (1) was won in 80.0000 seconds"}},
        // The earlier of two equal games keeps both titles.
        RecordCase{"TiesGoToTheEarlierGame",
                   {{MSI_WON, 1000, 20}, {MSI_WON, 1000, 20}, {MSI_LOST, 1000, 20}},
                   {"", "Won 2 games out of 3 (66.67 %)",
                    "Took 3.000 seconds to play 3 games (1.000 games/second = 1.000 seconds/game)",
                    "Fastest game (2) was won in 1.0000 seconds", "Slowest game (2) was won in 1.0000 seconds",
                    "0 of 1 (0.0%) losses occurred within the first 5 moves ",
                    "0 of 1 (0.0%) losses occurred within the first 10 moves"}},
        // No time at all: 0 games per second rather than a division by zero;
        // a won game of 0 ms is both the fastest and the slowest.
        RecordCase{"ZeroTotalTime",
                   {{MSI_WON, 0, 12}, {MSI_ERROR, 0, 0, GiveUpCause::Unreadable}},
                   {"", "Won 1 games out of 2 (50.00 %)",
                    "Took 0.000 seconds to play 2 games (0.000 games/second = 0.000 seconds/game)",
                    "Fastest game (1) was won in 0.0000 seconds", "Slowest game (1) was won in 0.0000 seconds",
                    "1 game was given up, not lost: the game window could not be read (1)."}},
        // Neither won nor lost: its time counts, and it is no loss, with or
        // without a cause the batch knows.
        RecordCase{"AGivenUpGameCountsInTheTimeNotAsALoss",
                   {{MSI_ERROR, 500, 3, GiveUpCause::BoardUnchanged}},
                   {"", "Won 0 games out of 1 (0.00 %)",
                    "Took 0.500 seconds to play 1 games (2.000 games/second = 0.500 seconds/game)",
                    "1 game was given up, not lost: the board stopped changing (1)."}},
        RecordCase{"GivenUpGamesOfEveryCauseBesideALoss",
                   {{MSI_ERROR, 100, 3, GiveUpCause::WindowGone},
                    {MSI_LOST, 100, 4},
                    {MSI_ERROR, 100, 0, GiveUpCause::Unreadable},
                    {MSI_ERROR, 100, 9, GiveUpCause::None},
                    {MSI_ERROR, 100, 0, GiveUpCause::Unreadable}},
                   {"", "Won 0 games out of 5 (0.00 %)",
                    "Took 0.500 seconds to play 5 games (10.000 games/second = 0.100 seconds/game)",
                    "1 of 1 (100.0%) losses occurred within the first 5 moves ",
                    "1 of 1 (100.0%) losses occurred within the first 10 moves",
                    "4 games were given up, not lost: the game window could not be read (2), the game window went "
                    "away (1)."}}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

struct EarlyStopCase {
    const char* name;
    std::vector<Game> games; // the games played of the five asked for
    Lines expected;
};

class EarlyStop : public testing::TestWithParam<EarlyStopCase> {};

// A batch cut short: the games never begun are neither losses nor part of
// the time per game, and the last line says how many of the five were
// played.
TEST_P(EarlyStop, SpeaksOfTheGamesPlayedThenOfTheGamesAskedFor)
{
    // The 5 goes in twice: Played numbers the games from 4 downwards, and SummaryLines compares it
    // with the number of games recorded to decide on the closing line.
    EXPECT_EQ(Played(GetParam().games, 5).SummaryLines(5), GetParam().expected);
}

// With no game played, the percentage, the rate and the time per game must all read 0 although
// their divisors are 0. In FourGamesOneGivenUp the won game is third and so number 2, the time of
// the game given up is part of the 3.000 seconds, and its 3 moves do not make it an early loss: 1
// of 2, not 2 of 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, EarlyStop,
    testing::Values(
        EarlyStopCase{"NoGame",
                      {},
                      {"", "Won 0 games out of 0 (0.00 %)",
                       "Took 0.000 seconds to play 0 games (0.000 games/second = 0.000 seconds/game)",
                       "Played 0 of the 5 games asked for."}},
        EarlyStopCase{"OneGameWon",
                      {{MSI_WON, 1000, 30}},
                      {"", "Won 1 games out of 1 (100.00 %)",
                       "Took 1.000 seconds to play 1 games (1.000 games/second = 1.000 seconds/game)",
                       "Fastest game (4) was won in 1.0000 seconds", "Slowest game (4) was won in 1.0000 seconds",
                       "Played 1 of the 5 games asked for."}},
        EarlyStopCase{"TwoGames",
                      {{MSI_WON, 1000, 30}, {MSI_LOST, 1000, 4}},
                      {"", "Won 1 games out of 2 (50.00 %)",
                       "Took 2.000 seconds to play 2 games (1.000 games/second = 1.000 seconds/game)",
                       "Fastest game (4) was won in 1.0000 seconds", "Slowest game (4) was won in 1.0000 seconds",
                       "1 of 1 (100.0%) losses occurred within the first 5 moves ",
                       "1 of 1 (100.0%) losses occurred within the first 10 moves",
                       "Played 2 of the 5 games asked for."}},
        // A game given up counts among the games played and not won, and
        // apart from the losses.
        EarlyStopCase{"FourGamesOneGivenUp",
                      {{MSI_LOST, 500, 12},
                       {MSI_ERROR, 1500, 3, GiveUpCause::Unreadable},
                       {MSI_WON, 800, 40},
                       {MSI_LOST, 200, 2}},
                      {"", "Won 1 games out of 4 (25.00 %)",
                       "Took 3.000 seconds to play 4 games (1.333 games/second = 0.750 seconds/game)",
                       "Fastest game (2) was won in 0.8000 seconds", "Slowest game (2) was won in 0.8000 seconds",
                       "1 of 2 (50.0%) losses occurred within the first 5 moves ",
                       "1 of 2 (50.0%) losses occurred within the first 10 moves",
                       "1 game was given up, not lost: the game window could not be read (1).",
                       "Played 4 of the 5 games asked for."}}),
    [](const testing::TestParamInfo<EarlyStopCase>& info) { return std::string(info.param.name); });

TEST(BatchStatistics, TimesAddUpBeyondThirtyTwoBits)
{
    // 1000 games of 4,500,000 ms each: 4.5e9 ms, more than 32 bits hold.
    std::vector<Game> games(1000, Game{MSI_WON, 4500000, 10});
    // Each time fits in 32 bits and only the sum does not. A 32-bit total would wrap to 4500000000
    // - 4294967296 = 205032704 ms and print 205032.704 seconds.
    const Lines lines = Played(games, 1000).SummaryLines(1000);
    EXPECT_EQ(lines[2], "Took 4500000.000 seconds to play 1000 games (0.000 games/second = 4500.000 seconds/game)");
}

struct GameLineCase {
    bool won;
    std::int64_t number;
    std::uint32_t ms;
    // The three counts add up to the moves printed at the end of the line, and each is shown as
    // its share of that sum: 3, 1 and 0 give 75.0%, 25.0% and 0.0% of 4 moves.
    std::int64_t up, c, p;
    const char* expected;
};

class PerGameLine : public testing::TestWithParam<GameLineCase> {};

TEST_P(PerGameLine, ReadsCharacterForCharacter)
{
    const GameLineCase& g = GetParam();
    // The last three arguments have the same type, so swapping them would still compile; the first
    // case, with three different counts, is the one that shows such a mix-up.
    EXPECT_EQ(GameLine(g.won, g.number, g.ms, g.up, g.c, g.p), g.expected);
}

// The game number is padded to three places and grows beyond that, as 2, 999 and 1000 show. Shares
// are rounded one by one, so three equal counts read 33.3% each and do not add up to 100. The
// 65536 ms case is one more than 16 bits can hold.
INSTANTIATE_TEST_SUITE_P(
    Lines, PerGameLine,
    testing::Values(GameLineCase{true, 2, 1234, 3, 1, 0,
                                 "Game   2 was won in 1.234 seconds (UP =75.0%, C =25.0%, P =0.0%, moves=4)"},
                    GameLineCase{false, 999, 10, 1, 1, 1,
                                 "Game 999 was lost in 0.010 seconds (UP =33.3%, C =33.3%, P =33.3%, moves=3)"},
                    GameLineCase{true, 1000, 65536, 0, 0, 7,
                                 "Game 1000 was won in 65.536 seconds (UP =0.0%, C =0.0%, P =100.0%, moves=7)"},
                    // A game that ended before its first move: shares of 0, not nan.
                    GameLineCase{false, 0, 0, 0, 0, 0,
                                 "Game   0 was lost in 0.000 seconds (UP =0.0%, C =0.0%, P =0.0%, moves=0)"}));

} // namespace
