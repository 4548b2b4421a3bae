// SPDX-License-Identifier: MIT
// Whole batches on the in-process desktop: the runner starts the stand-in
// game itself, plays N games through the real pixel path on the virtual
// clock, and reports through its callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "batch/batch_runner.h"
#include "core/codes.h"
#include "core/log_format.h"
#include "platform/win_values.h"
#include "screen/game_screen.h"
#include "sim/sim_desktop.h"
#include "support/lines.h"
#include "support/sim_windows.h"

namespace {

using Lines = std::vector<std::string>;

// Everything a batch reported, callback by callback.
struct Recorded {
    Lines log;
    Lines trace;
    std::vector<GameReport> reports;
    // The numbers of the games reported, in order.
    std::vector<int> Numbers() const
    {
        std::vector<int> numbers;
        for (const GameReport& report : reports) numbers.push_back(static_cast<int>(report.number));
        return numbers;
    }
    // Runs after each counted game, with the number of games finished.
    std::function<void(std::int64_t)> afterGame;

    // separateTrace false: the solver's lines go to the log, as in the window.
    BatchCallbacks Callbacks(bool separateTrace = true)
    {
        BatchCallbacks callbacks;
        callbacks.log = [this](const std::string& line) { log.push_back(line); };
        if (separateTrace) callbacks.trace = [this](const std::string& line) { trace.push_back(line); };
        callbacks.gameFinished = [this](const GameReport& report) {
            reports.push_back(report);
            if (afterGame) afterGame(report.number);
        };
        return callbacks;
    }
};

// A desktop with no game open on which "winmine.exe" can be started: the
// batch finds nothing and starts the game, as on a fresh machine.
void RegisterGame(SimDesktop& sim, std::uint64_t seed, GameLevel level = GameLevel::Beginner)
{
    sim.RegisterProgram("winmine.exe", SimDesktop::GameProgram({.level = level, .seed = seed}));
}

BatchSettings Settings(std::int32_t games, int levelIndex = 0,
                       std::function<void(TMinesweeperAI&)> prepareSolver = nullptr)
{
    BatchSettings settings;
    settings.games = games;
    settings.levelIndex = levelIndex;
    settings.prepareSolver = std::move(prepareSolver);
    return settings;
}

std::vector<int> Range(int from, int to)
{
    std::vector<int> values;
    for (int v = from; v <= to; ++v) values.push_back(v);
    return values;
}

// ---- a whole batch -----------------------------------------------------------

Lines WholeLog(std::uint64_t gameSeed, std::uint64_t solverSeed)
{
    SimDesktop sim;
    RegisterGame(sim, gameSeed);
    Recorded recorded;
    RunBatch(sim, Settings(4), recorded.Callbacks(false), SeededRandom(solverSeed));
    return recorded.log;
}

TEST(BatchRunner, TheSameSeedsGiveTheSameLogLineForLine)
{
    const Lines first = WholeLog(21, 4);
    const Lines second = WholeLog(21, 4);
    EXPECT_EQ(first, second);
    EXPECT_GT(CountPrefixed(first, "GetPlayState(): "), 4u); // the trace is in it
    EXPECT_EQ(CountPrefixed(first, "Won "), 1u);
    // The seeds are what makes it so: other mines give another log.
    EXPECT_NE(WholeLog(22, 4), first);
}

struct NumberingCase {
    std::int32_t games;
};

class Numbering : public testing::TestWithParam<NumberingCase> {};

TEST_P(Numbering, GamesCountDownInTheLogAndUpInTheReports)
{
    const std::int32_t n = GetParam().games;
    SimDesktop sim;
    RegisterGame(sim, 3);
    Recorded recorded;
    const BatchOutcome outcome = RunBatch(sim, Settings(n, 0, [](TMinesweeperAI& ai) { ai.ShowEachGame = true; }),
                                          recorded.Callbacks(), SeededRandom(8));

    EXPECT_EQ(outcome.end, BatchEnd::Played);
    EXPECT_EQ(outcome.played, n);
    // One report per game, numbered up to N, each with its moves and result.
    EXPECT_EQ(recorded.Numbers(), Range(1, n));
    std::int64_t won = 0;
    for (const GameReport& report : recorded.reports) {
        EXPECT_EQ(report.games, n);
        EXPECT_TRUE(report.result == MSI_WON || report.result == MSI_LOST);
        EXPECT_EQ(report.playTimeMs, 10u); // the virtual clock moves only on the loop's 10 ms wait
        EXPECT_GT(report.up + report.c + report.p, 0);
        won += report.result == MSI_WON;
        EXPECT_EQ(report.wonSoFar, won);
    }

    // One line per game, numbered n - 1 down to 0, then the summary.
    const std::regex gameLine(R"(Game +(\d+) was (won|lost) in 0\.010 seconds \(UP =.*moves=\d+\))");
    std::vector<int> numbers;
    std::vector<int> wonNumbers;
    std::size_t i = 0;
    for (; i < recorded.log.size() && !recorded.log[i].empty(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(recorded.log[i], m, gameLine)) << recorded.log[i];
        numbers.push_back(std::stoi(m[1]));
        if (m[2] == "won") wonNumbers.push_back(numbers.back());
    }
    std::vector<int> expected = Range(0, n - 1);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(numbers, expected);
    if (n == 1) {
        EXPECT_EQ(recorded.log[0].substr(0, 9), "Game   0 ");
    }

    const Lines summary(recorded.log.begin() + static_cast<std::ptrdiff_t>(i), recorded.log.end());
    ASSERT_GE(summary.size(), 3u);
    EXPECT_TRUE(
        summary[1].starts_with("Won " + std::to_string(outcome.won) + " games out of " + std::to_string(n) + " ("))
        << summary[1];
    // Every game lasts the 10 ms of its last reading: the first won game
    // keeps both titles. The seeds give a won game in every batch.
    ASSERT_FALSE(wonNumbers.empty());
    {
        const std::string first = std::to_string(wonNumbers.front());
        EXPECT_EQ(CountLines(summary, "Fastest game (" + first + ") was won in 0.0100 seconds"), 1u);
        EXPECT_EQ(CountLines(summary, "Slowest game (" + first + ") was won in 0.0100 seconds"), 1u);
    }
    EXPECT_EQ(static_cast<std::int64_t>(wonNumbers.size()), outcome.won);
    // The solver's trace went to its own sink.
    EXPECT_GT(CountPrefixed(recorded.trace, "GetPlayState(): "), 0u);
    EXPECT_EQ(CountPrefixed(recorded.log, "GetPlayState(): "), 0u);
}

INSTANTIATE_TEST_SUITE_P(Batches, Numbering, testing::Values(NumberingCase{1}, NumberingCase{3}),
                         [](const testing::TestParamInfo<NumberingCase>& info) {
                             return std::string("N").append(std::to_string(info.param.games));
                         });

TEST(BatchRunner, WithoutPerGameLinesTheLogHoldsOnlyTheSummary)
{
    SimDesktop sim;
    RegisterGame(sim, 5);
    Recorded recorded;
    const BatchOutcome outcome = RunBatch(sim, Settings(3), recorded.Callbacks(), SeededRandom(2));
    ASSERT_FALSE(recorded.log.empty());
    EXPECT_EQ(recorded.log.front(), "");
    EXPECT_TRUE(recorded.log[1].starts_with("Won " + std::to_string(outcome.won) + " games out of 3 ("))
        << recorded.log[1];
    EXPECT_EQ(CountPrefixed(recorded.log, "Game "), 0u);
}

// Button presses the game received from message `from` to message `to`.
long ButtonPresses(const SimDesktop& sim, std::size_t from, std::size_t to)
{
    long presses = 0;
    for (std::size_t i = from; i < to; ++i) {
        const std::uint32_t message = sim.Messages()[i].message;
        presses += message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
    }
    return presses;
}

TEST(BatchRunner, EachGamesMovesAreItsClicksAndTheLossesLinesCountThem)
{
    constexpr int n = 20;
    SimDesktop sim;
    RegisterGame(sim, 12);
    Recorded recorded;
    std::vector<std::size_t> gameEnds{0};
    recorded.afterGame = [&](std::int64_t) { gameEnds.push_back(sim.Messages().size()); };
    const BatchOutcome outcome = RunBatch(sim, Settings(n, 0, [](TMinesweeperAI& ai) { ai.ShowEachGame = true; }),
                                          recorded.Callbacks(), SeededRandom(12));
    ASSERT_EQ(outcome.played, n);
    ASSERT_EQ(gameEnds.size(), static_cast<std::size_t>(n + 1));

    const std::regex gameLine(R"(Game +\d+ was (won|lost) in .* moves=(\d+)\))");
    long within5 = 0, within10 = 0, lost = 0;
    for (int game = 0; game < n; ++game) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(recorded.log[static_cast<std::size_t>(game)], m, gameLine));
        const long moves = std::stol(m[2]);
        EXPECT_EQ(moves, ButtonPresses(sim, gameEnds[static_cast<std::size_t>(game)],
                                       gameEnds[static_cast<std::size_t>(game) + 1]))
            << recorded.log[static_cast<std::size_t>(game)];
        if (m[1] == "lost") {
            ++lost;
            within5 += moves <= 5;
            within10 += moves <= 10;
        }
    }
    // The seeds give early and later losses.
    ASSERT_GT(within5, 0);
    ASSERT_GT(lost, within10);
    EXPECT_EQ(lost, n - outcome.won);
    const std::string losses = " of " + std::to_string(lost) + " (";
    EXPECT_EQ(CountPrefixed(recorded.log, std::to_string(within5) + losses), 1u + (within5 == within10));
    EXPECT_EQ(CountPrefixed(recorded.log, std::to_string(within10) + losses), 1u + (within5 == within10));
}

struct LevelCase {
    int levelIndex;
    const char* boardLine;
};

class Levels : public testing::TestWithParam<LevelCase> {};

TEST_P(Levels, TheLevelIsChosenOnceAndTheBoardLineIsWrittenOncePerSize)
{
    SimDesktop sim;
    RegisterGame(sim, 9);
    Recorded recorded;
    RunBatch(sim, Settings(3, GetParam().levelIndex), recorded.Callbacks(), SeededRandom(1));
    EXPECT_EQ(CountPrefixed(recorded.trace, "Creating new"), 1u);
    EXPECT_EQ(CountLines(recorded.trace, GetParam().boardLine), 1u);
}

INSTANTIATE_TEST_SUITE_P(ThreeLevels, Levels,
                         testing::Values(LevelCase{0, "Creating new 9 x 9 board"},
                                         LevelCase{1, "Creating new 16 x 16 board"},
                                         LevelCase{2, "Creating new 30 x 16 board"}));

// A person typing into another window while the batch holds the game's focus
// changes the game's level (here after game 1 of an expert batch, by the
// beginner command, as its shortcut key does): the next game's board shows
// it, the level is chosen again with a line that says so, and every game is
// played at the level the batch names.
TEST(BatchRunner, ALevelChangedBySomeoneElseIsChosenAgainAndSaid)
{
    SimDesktop sim;
    const WndHandle game = sim.OpenGameWindow({.level = GameLevel::Expert, .seed = 4});
    Recorded recorded;
    recorded.afterGame = [&](std::int64_t finished) {
        if (finished == 1) sim.SendNotifyMessageA(game, WM_COMMAND, 521, 0); // the game's beginner command
    };
    const BatchOutcome outcome = RunBatch(sim, Settings(3, 2), recorded.Callbacks(), SeededRandom(4));

    EXPECT_EQ(outcome.played, 3);
    EXPECT_EQ(outcome.end, BatchEnd::Played);
    EXPECT_EQ(CountLines(recorded.log,
                         "The game shows a 9 x 9 board, not the expert board of 30 x 16: the level is chosen again."),
              1u);
    // Every game the solver played had the expert board.
    EXPECT_EQ(CountPrefixed(recorded.trace, "Creating new 9 x 9 board"), 0u);
    EXPECT_EQ(CountLines(recorded.trace, "Creating new 30 x 16 board"), 1u);
}

// ---- a game that comes back still in progress ------------------------------

class StillInProgress : public testing::TestWithParam<int> {};

// StopOnGuess turned on for game k (1 or 2) of 3: that game comes back at
// its first guess, still on.
TEST_P(StillInProgress, StopsTheBatchWithTheInconsistencyLineAndAnEarlySummary)
{
    const int k = GetParam();
    SimDesktop sim;
    RegisterGame(sim, 4);
    Recorded recorded;
    TMinesweeperAI* solver = nullptr;
    recorded.afterGame = [&](std::int64_t finished) {
        if (finished == k - 1) solver->StopOnGuess = true;
    };
    const BatchOutcome outcome = RunBatch(sim,
                                          Settings(3, 0,
                                                   [&](TMinesweeperAI& ai) {
                                                       solver = &ai;
                                                       ai.StopOnGuess = k == 1;
                                                   }),
                                          recorded.Callbacks(), SeededRandom(3));

    EXPECT_EQ(outcome.end, BatchEnd::Inconsistency);
    EXPECT_EQ(outcome.played, k - 1);
    ASSERT_GE(recorded.log.size(), 3u);
    EXPECT_EQ(recorded.log[0], "INCONSISTENCY!  Playing many games and AI returned that game was still in progress!");
    EXPECT_EQ(recorded.log[1], "");
    // The summary speaks of the games played before it: the game that came
    // back still on and the one never begun are no losses.
    const std::int64_t played = k - 1;
    EXPECT_TRUE(recorded.log[2].starts_with("Won " + std::to_string(outcome.won) + " games out of " +
                                            std::to_string(played) + " ("))
        << recorded.log[2];
    EXPECT_TRUE(recorded.log[3].starts_with("Took ") &&
                recorded.log[3].find(" to play " + std::to_string(played) + " games (") != std::string::npos)
        << recorded.log[3];
    const std::string losses = " of " + std::to_string(played - outcome.won) + " (";
    for (const std::string& line : recorded.log) {
        if (line.find("losses occurred") != std::string::npos) {
            EXPECT_NE(line.find(losses), std::string::npos) << line;
        }
    }
    EXPECT_EQ(recorded.log.back(), "Played " + std::to_string(played) + " of the 3 games asked for.");
    EXPECT_EQ(recorded.Numbers(), Range(1, k - 1));
}

INSTANTIATE_TEST_SUITE_P(Games, StillInProgress, testing::Values(1, 2));

// ---- a stop requested from outside ------------------------------------------

struct StopCase {
    const char* name;
    bool midGame; // asked at a turn of game 3, or between games 2 and 3
};

class StopRequest : public testing::TestWithParam<StopCase> {};

// The request is asked at every turn and before every game: once it answers
// true, game 3 is never finished (nor counted), the stop line comes, then the
// summary of the batch as for any early stop.
TEST_P(StopRequest, EndsTheBatchAtTheNextTurnWithTheStopLineAndTheSummary)
{
    SimDesktop sim;
    RegisterGame(sim, 4, GameLevel::Expert);
    Recorded recorded;
    bool stop = false;
    int turnsAsked = 0;
    int turnsAfterStop = 0;
    recorded.afterGame = [&](std::int64_t finished) {
        if (finished == 2 && !GetParam().midGame) stop = true;
    };
    BatchSettings settings = Settings(5, 2);
    settings.stopRequested = [&] {
        ++turnsAsked;
        // Game 3 has begun after two reports: stop at its fourth question.
        if (GetParam().midGame && recorded.reports.size() == 2 && ++turnsAfterStop == 4) stop = true;
        return stop;
    };
    const BatchOutcome outcome = RunBatch(sim, settings, recorded.Callbacks(), SeededRandom(3));

    EXPECT_EQ(outcome.end, BatchEnd::Stopped);
    EXPECT_EQ(outcome.played, 2);
    EXPECT_EQ(recorded.Numbers(), Range(1, 2));
    EXPECT_GT(turnsAsked, 2);
    ASSERT_GE(recorded.log.size(), 3u);
    const auto stopLine =
        std::find(recorded.log.begin(), recorded.log.end(), "Stopped by request: the batch stops after 2 of 5 games.");
    ASSERT_NE(stopLine, recorded.log.end());
    ASSERT_NE(stopLine + 1, recorded.log.end());
    EXPECT_EQ(*(stopLine + 1), "");
    ASSERT_NE(stopLine + 2, recorded.log.end());
    EXPECT_TRUE((stopLine + 2)->starts_with("Won " + std::to_string(outcome.won) + " games out of 2 ("));
    EXPECT_EQ(recorded.log.back(), "Played 2 of the 5 games asked for.");
}

INSTANTIATE_TEST_SUITE_P(Cases, StopRequest,
                         testing::Values(StopCase{"BetweenGames", false}, StopCase{"AtATurn", true}),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// ---- a stop after k games: the summary speaks of the k games ----------------

class StopAfterGames : public testing::TestWithParam<int> {};

// Stopped before game k + 1 of 6 (k = 6: never stopped). The summary's
// counts, its time per game and its losses are those of the k games played,
// and a last line says how many of the six were; a whole batch has no such
// line.
TEST_P(StopAfterGames, TheSummaryCountsTheGamesPlayedAndSaysHowManyOfTheBatchThatWas)
{
    const int k = GetParam();
    SimDesktop sim;
    RegisterGame(sim, 4);
    Recorded recorded;
    BatchSettings settings = Settings(6);
    settings.stopRequested = [&] { return static_cast<int>(recorded.reports.size()) >= k; };
    const BatchOutcome outcome = RunBatch(sim, settings, recorded.Callbacks(), SeededRandom(3));

    ASSERT_EQ(outcome.played, k);
    EXPECT_EQ(outcome.end, k < 6 ? BatchEnd::Stopped : BatchEnd::Played);
    std::int64_t won = 0;
    std::int64_t lost = 0;
    for (const GameReport& report : recorded.reports) (report.result == MSI_WON ? won : lost) += 1;
    ASSERT_EQ(won, outcome.won);
    ASSERT_EQ(won + lost, k);
    const auto summary = std::find(recorded.log.begin(), recorded.log.end(), "");
    ASSERT_NE(summary, recorded.log.end());
    const Lines lines(summary, recorded.log.end());
    ASSERT_GE(lines.size(), 3u);
    const auto share = [](std::int64_t part, std::int64_t whole) {
        return whole == 0 ? std::string("0.00") : FormatLine("%f", {part * 100.0 / static_cast<double>(whole)});
    };
    EXPECT_EQ(lines[1], FormatLine("Won %u games out of %u (", {won, k}) + share(won, k) + " %)");
    // Every game lasts the 10 ms of its last reading on the virtual clock.
    EXPECT_EQ(lines[2], FormatLine("Took %.3f seconds to play %u games (%.3f games/second = %.3f seconds/game)",
                                   {k * 0.010, k, k == 0 ? 0.0 : 100.0, k == 0 ? 0.0 : 0.010}));
    // The losses lines, when there are losses, take the games played and not won.
    std::size_t lossesLines = 0;
    for (const std::string& line : lines) {
        if (line.find("losses occurred") == std::string::npos) continue;
        ++lossesLines;
        EXPECT_NE(line.find(" of " + std::to_string(lost) + " ("), std::string::npos) << line;
    }
    EXPECT_EQ(lossesLines, lost == 0 ? 0u : 2u);
    if (k < 6)
        EXPECT_EQ(lines.back(), FormatLine("Played %u of the 6 games asked for.", {k}));
    else
        EXPECT_EQ(CountPrefixed(lines, "Played "), 0u);
}

INSTANTIATE_TEST_SUITE_P(Games, StopAfterGames, testing::Values(0, 1, 3, 6));

// ---- one player per screen ---------------------------------------------------

// Another player holds the screen: the batch touches nothing (no game looked
// for, started or clicked), says so in one line, and holds nothing after;
// once the other lets go, a batch plays and lets go in turn.
TEST(BatchRunner, WhileAnotherPlayerHoldsTheScreenTheBatchDoesNotBeginAndSaysSo)
{
    SimDesktop sim;
    RegisterGame(sim, 4);
    ASSERT_TRUE(sim.ClaimPlayer()); // the other player
    Recorded recorded;
    const BatchOutcome refused = RunBatch(sim, Settings(3), recorded.Callbacks(), SeededRandom(3));

    EXPECT_EQ(refused.end, BatchEnd::AnotherPlayer);
    EXPECT_FALSE(refused.Began());
    EXPECT_EQ(refused.played, 0);
    EXPECT_EQ(recorded.log, Lines{"Another batch is already playing on this display: this one does not start."});
    EXPECT_TRUE(recorded.trace.empty());
    EXPECT_TRUE(sim.Launches().empty());
    EXPECT_TRUE(sim.Messages().empty());
    EXPECT_TRUE(sim.WindowPosCalls().empty());

    // With a sink of its own, the line goes there and not to the log.
    Recorded separate;
    BatchCallbacks callbacks = separate.Callbacks();
    Lines notBegun;
    callbacks.notBegun = [&](const std::string& line) { notBegun.push_back(line); };
    EXPECT_EQ(RunBatch(sim, Settings(3), callbacks, SeededRandom(3)).end, BatchEnd::AnotherPlayer);
    EXPECT_EQ(notBegun, Lines{"Another batch is already playing on this display: this one does not start."});
    EXPECT_TRUE(separate.log.empty());

    sim.ReleasePlayer();
    Recorded played;
    EXPECT_EQ(RunBatch(sim, Settings(2), played.Callbacks(), SeededRandom(3)).end, BatchEnd::Played);
    EXPECT_EQ(played.Numbers(), Range(1, 2));
    // The batch let go of the screen at its end.
    EXPECT_TRUE(sim.ClaimPlayer());
}

// ---- the game window goes away ------------------------------------------------

struct WindowLossCase {
    const char* name;
    std::function<void(SimDesktop&, Recorded&)> arrange;
    std::int64_t gamesBefore;
};

class WindowLost : public testing::TestWithParam<WindowLossCase> {};

TEST_P(WindowLost, StopsTheBatchWithALineAndTheSummaryOfAllGames)
{
    SimDesktop sim;
    const WndHandle window = sim.OpenGameWindow({.seed = 6});
    Recorded recorded;
    GetParam().arrange(sim, recorded);
    const BatchOutcome outcome = RunBatch(sim, Settings(3), recorded.Callbacks(), SeededRandom(6));

    EXPECT_FALSE(sim.IsWindow(window));
    EXPECT_EQ(outcome.end, BatchEnd::GameWindowLost);
    EXPECT_EQ(outcome.played, GetParam().gamesBefore);
    // Why the game was abandoned is for the user: in the log, not the trace.
    EXPECT_EQ(CountLines(recorded.log, "The game window is gone: this game is abandoned."), 1u);
    EXPECT_EQ(CountLines(recorded.trace, "The game window is gone: this game is abandoned."), 0u);
    // Nothing is read square by square from a window that is gone.
    EXPECT_EQ(CountPrefixed(recorded.trace, "MSI_ERROR: GetPlayState()"), 0u);
    const std::string stop =
        "The game window is gone: the batch stops after " + std::to_string(GetParam().gamesBefore) + " of 3 games.";
    ASSERT_EQ(CountLines(recorded.log, stop), 1u);
    const auto at = std::find(recorded.log.begin(), recorded.log.end(), stop);
    const Lines after(at + 1, recorded.log.end());
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[0], "");
    const std::string played = std::to_string(GetParam().gamesBefore);
    EXPECT_TRUE(after[1].starts_with("Won " + std::to_string(outcome.won) + " games out of " + played + " ("))
        << after[1];
    EXPECT_EQ(after.back(), "Played " + played + " of the 3 games asked for.");
    EXPECT_EQ(recorded.Numbers(), Range(1, static_cast<int>(GetParam().gamesBefore)));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, WindowLost,
    testing::Values(
        // Menu command, new game command, then two messages per click.
        WindowLossCase{"AfterThreeClicks",
                       [](SimDesktop& sim, Recorded&) { sim.CloseAfterMessages(FindGameWindow(sim), 2 + 2 * 3); }, 0},
        // During the 10 ms that confirm the end of the first game: the
        // second reading finds no window.
        WindowLossCase{"WhileConfirmingTheEnd",
                       [](SimDesktop& sim, Recorded&) {
                           sim.At(15, [&sim, window = FindGameWindow(sim)] { sim.CloseWindow(window); });
                       },
                       0},
        WindowLossCase{"BetweenGames",
                       [](SimDesktop& sim, Recorded& recorded) {
                           recorded.afterGame = [&sim, window = FindGameWindow(sim)](std::int64_t finished) {
                               if (finished == 1) sim.CloseWindow(window);
                           };
                       },
                       1}),
    [](const testing::TestParamInfo<WindowLossCase>& info) { return std::string(info.param.name); });

// The whole board of a beginner game, in client coordinates.
const WinRect kBoard{layout::kBoardLeft, layout::kBoardTop, layout::SquareLeft(9), layout::SquareTop(9)};

TEST(BatchRunner, GamesOfWhichNothingCanBeReadAreGivenUpAndThreeInARowStopTheBatch)
{
    SimDesktop sim;
    const WndHandle window = sim.OpenGameWindow({.seed = 6});
    // The whole board lies under another window: nothing can be read or done.
    sim.CoverWindow(window, kBoard, true);
    Recorded recorded;
    const BatchOutcome outcome = RunBatch(sim, Settings(5), recorded.Callbacks(), SeededRandom(6));

    EXPECT_EQ(outcome.end, BatchEnd::GaveUp);
    EXPECT_EQ(outcome.played, 3);
    EXPECT_EQ(recorded.Numbers(), Range(1, 3));
    // Neither won nor lost; each game waited nine pauses of 500 ms for the
    // board; the summary speaks of the three games played.
    const std::string abandoned = "No square of the board could be read for 10 turns (the game window is covered, off "
                                  "the screen or not answering): this game is abandoned.";
    EXPECT_EQ(recorded.log, (Lines{abandoned, abandoned, abandoned,
                                   "The game could not be played 3 times in a row: the batch stops after 3 of 5 games.",
                                   "", "Won 0 games out of 3 (0.00 %)",
                                   "Took 13.500 seconds to play 3 games (0.222 games/second = 4.500 seconds/game)",
                                   "3 games were given up, not lost: the game window could not be read (3).",
                                   "Played 3 of the 5 games asked for."}));
}

TEST(BatchRunner, AGameGivenUpBetweenPlayedGamesDoesNotStopTheBatch)
{
    SimDesktop sim;
    const WndHandle window = sim.OpenGameWindow({.seed = 6});
    // A top-most window lies over the board during the second game only.
    Recorded recorded;
    recorded.afterGame = [&](std::int64_t finished) {
        if (finished == 1) sim.CoverWindow(window, kBoard, true);
        if (finished == 2) sim.Uncover(window);
    };
    const BatchOutcome outcome = RunBatch(sim, Settings(3), recorded.Callbacks(), SeededRandom(6));

    EXPECT_EQ(outcome.end, BatchEnd::Played);
    EXPECT_EQ(outcome.played, 3);
    EXPECT_EQ(CountPrefixed(recorded.log, "No square of the board could be read"), 1u);
    EXPECT_EQ(recorded.Numbers().back(), 3);
}

// Batches with games given up, and the summary as the person reads it: the
// early-loss lines count the games lost, and one line says how many games
// were given up and why. Before, a given-up game counted as a loss ("0 of 3
// (0.0%) losses ...") and nothing said that games were given up. The lines
// of times (which depend on the games) are left out.
struct GivenUpCase {
    const char* name;
    int games;
    std::vector<int> covered; // the games played under a top-most window
    std::vector<int> stalled; // the games decided by an engine that never moves
    Lines summary;
};

class GivenUp : public testing::TestWithParam<GivenUpCase> {};

TEST_P(GivenUp, TheSummaryTellsGivenUpGamesFromLostOnes)
{
    const GivenUpCase& c = GetParam();
    const auto in = [](const std::vector<int>& games, std::int64_t game) {
        return std::find(games.begin(), games.end(), game) != games.end();
    };
    SimDesktop sim;
    const WndHandle window = sim.OpenGameWindow({.seed = 6});
    TMinesweeperAI* solver = nullptr;
    const TurnEngine stall = [](const BoardSnapshot&, bool) { return TurnDecision{AI_UNIT_PROPAGATION, {}, {}}; };
    // Each game's fault is set before it starts: before the first game by
    // prepareSolver, before each later one after the game before it.
    const auto arrange = [&](std::int64_t game) {
        if (in(c.covered, game))
            sim.CoverWindow(window, kBoard, true);
        else
            sim.Uncover(window);
        solver->SetTurnEngine(in(c.stalled, game) ? stall : TurnEngine());
    };
    Recorded recorded;
    recorded.afterGame = [&](std::int64_t finished) { arrange(finished + 1); };
    const BatchOutcome outcome = RunBatch(sim,
                                          Settings(c.games, 0,
                                                   [&](TMinesweeperAI& ai) {
                                                       solver = &ai;
                                                       arrange(1);
                                                   }),
                                          recorded.Callbacks(), SeededRandom(6));

    EXPECT_EQ(outcome.played, c.games);
    for (const GameReport& report : recorded.reports)
        EXPECT_EQ(report.result == MSI_ERROR, in(c.covered, report.number) || in(c.stalled, report.number))
            << report.number;
    Lines summary;
    for (const std::string& line : recorded.log)
        if (line.starts_with("Won ") || line.find("losses occurred") != std::string::npos ||
            line.find("given up") != std::string::npos)
            summary.push_back(line);
    EXPECT_EQ(summary, c.summary);
}

INSTANTIATE_TEST_SUITE_P(
    Batches, GivenUp,
    testing::Values(
        GivenUpCase{"NoneGivenUp",
                    4,
                    {},
                    {},
                    {"Won 3 games out of 4 (75.00 %)", "0 of 1 (0.0%) losses occurred within the first 5 moves ",
                     "0 of 1 (0.0%) losses occurred within the first 10 moves"}},
        GivenUpCase{"OneCoveredAmongGamesPlayed",
                    4,
                    {2},
                    {},
                    {"Won 2 games out of 4 (50.00 %)", "0 of 1 (0.0%) losses occurred within the first 5 moves ",
                     "0 of 1 (0.0%) losses occurred within the first 10 moves",
                     "1 game was given up, not lost: the game window could not be read (1)."}},
        GivenUpCase{"EveryGameGivenUpNoneLost",
                    2,
                    {1},
                    {2},
                    {"Won 0 games out of 2 (0.00 %)",
                     "2 games were given up, not lost: the game window could not be read (1), the board stopped "
                     "changing (1)."}},
        GivenUpCase{"BothCausesBesideWinsAndLosses",
                    6,
                    {2, 5},
                    {3},
                    {"Won 1 games out of 6 (16.67 %)", "1 of 2 (50.0%) losses occurred within the first 5 moves ",
                     "1 of 2 (50.0%) losses occurred within the first 10 moves",
                     "3 games were given up, not lost: the game window could not be read (2), the board stopped "
                     "changing (1)."}}),
    [](const testing::TestParamInfo<GivenUpCase>& info) { return std::string(info.param.name); });

// A window that is not top-most over the game (the game lost its place on
// top; on X11 also a game left on another desktop) goes below it again at
// the first turn that cannot read the board: the game is placed on top
// again and played on, none given up.
TEST(BatchRunner, AGameThatLostItsPlaceOnTopIsPlacedThereAgainAndPlayedOn)
{
    SimDesktop sim;
    const WndHandle window = sim.OpenGameWindow({.seed = 6});
    Recorded recorded;
    recorded.afterGame = [&](std::int64_t finished) {
        if (finished == 1) sim.CoverWindow(window, kBoard, false);
    };
    bool topmostAtTheEnd = false;
    recorded.afterGame = [&, cover = recorded.afterGame](std::int64_t finished) {
        cover(finished);
        if (finished == 3) topmostAtTheEnd = sim.IsTopmost(window);
    };
    const BatchOutcome outcome = RunBatch(sim, Settings(3), recorded.Callbacks(), SeededRandom(6));

    EXPECT_EQ(outcome.end, BatchEnd::Played);
    EXPECT_EQ(outcome.played, 3);
    EXPECT_EQ(CountPrefixed(recorded.log, "No square of the board could be read"), 0u);
    EXPECT_EQ(CountPrefixed(recorded.log, "The game window is minimised"), 0u);
    EXPECT_TRUE(topmostAtTheEnd);
}

// The batch keeps the game above every ordinary window while it plays, and
// takes that back when it ends, however it ends: the game does not stay
// over the windows a person opens afterwards. A game that was top-most
// before the batch stays so.
struct LeftAsFoundCase {
    const char* name;
    bool topmostBefore;
    bool stopEarly;
    bool covered; // by a top-most window: every game is given up
};

class LeftAsFound : public testing::TestWithParam<LeftAsFoundCase> {};

TEST_P(LeftAsFound, TheGameIsTopMostOnlyWhileTheBatchPlays)
{
    const LeftAsFoundCase& c = GetParam();
    SimDesktop sim;
    const WndHandle window = sim.OpenGameWindow({.seed = 6});
    if (c.topmostBefore) sim.SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (c.covered) sim.CoverWindow(window, kBoard, true);
    Recorded recorded;
    bool topmostDuring = false;
    recorded.afterGame = [&](std::int64_t) { topmostDuring = sim.IsTopmost(window); };
    BatchSettings settings = Settings(4);
    settings.stopRequested = [&] { return c.stopEarly && recorded.reports.size() == 2; };
    const BatchOutcome outcome = RunBatch(sim, settings, recorded.Callbacks(), SeededRandom(6));

    ASSERT_GE(outcome.played, 2);
    EXPECT_EQ(outcome.end == BatchEnd::Stopped, c.stopEarly);
    EXPECT_EQ(outcome.end == BatchEnd::GaveUp, c.covered);
    EXPECT_TRUE(topmostDuring);
    EXPECT_EQ(sim.IsTopmost(window), c.topmostBefore);
}

INSTANTIATE_TEST_SUITE_P(Ends, LeftAsFound,
                         testing::Values(LeftAsFoundCase{"AtTheEnd", false, false, false},
                                         LeftAsFoundCase{"AtAnEarlyStop", false, true, false},
                                         LeftAsFoundCase{"WhenTheBatchGivesUp", false, false, true},
                                         LeftAsFoundCase{"TopMostBeforeStaysSo", true, false, false},
                                         LeftAsFoundCase{"TopMostBeforeStaysSoAtAnEarlyStop", true, true, false}),
                         [](const testing::TestParamInfo<LeftAsFoundCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(BatchRunner, AWindowTitledAsTheGameThatIsNotTheGameIsReportedAndNeverClicked)
{
    SimDesktop sim;
    const WndHandle terminal =
        sim.OpenWindow({.title = "Minesweeper", .clientWidth = 484, .clientHeight = 316, .fill = 0xFFFFFF});
    const WndHandle game = sim.OpenGameWindow({.seed = 6});
    Recorded recorded;
    bool gameTopmost = false;
    bool terminalTopmost = false;
    recorded.afterGame = [&](std::int64_t) {
        gameTopmost = sim.IsTopmost(game);
        terminalTopmost = sim.IsTopmost(terminal);
    };
    const BatchOutcome outcome = RunBatch(sim, Settings(2), recorded.Callbacks(), SeededRandom(6));

    EXPECT_EQ(outcome.played, 2);
    ASSERT_FALSE(recorded.log.empty());
    EXPECT_EQ(recorded.log[0], "A window titled \"Minesweeper\" was passed over: it does not show the game's face, so "
                               "it is not the game.");
    for (const SimDesktop::SentMessage& message : sim.Messages()) EXPECT_NE(message.window, terminal);
    EXPECT_TRUE(gameTopmost);
    EXPECT_FALSE(terminalTopmost);
    EXPECT_FALSE(sim.IsTopmost(terminal));
    EXPECT_TRUE(sim.Launches().empty());
}

TEST(BatchRunner, AMinimisedGameIsRestoredAndPlayedWithoutStartingAnother)
{
    SimDesktop sim;
    RegisterGame(sim, 7);
    const WndHandle game = sim.OpenGameWindow({.seed = 6});
    sim.Minimise(game);
    Recorded recorded;
    // Minimised again between the games: restored again.
    recorded.afterGame = [&](std::int64_t finished) {
        if (finished == 1) sim.Minimise(game);
    };
    const BatchOutcome outcome = RunBatch(sim, Settings(3), recorded.Callbacks(), SeededRandom(6));

    EXPECT_EQ(outcome.played, 3);
    EXPECT_EQ(outcome.end, BatchEnd::Played);
    EXPECT_TRUE(sim.Launches().empty());
    for (const GameReport& report : recorded.reports) EXPECT_NE(report.result, MSI_ERROR);
    EXPECT_EQ(CountPrefixed(recorded.log, "A window titled"), 0u);
}

// The game's window kept under a window that stays above it: the batch says
// so in one line (the sim desktop cannot tell a cover from other causes),
// the end line does not claim that no game is open, and no second game is
// started beside it, at this try or the next.
TEST(BatchRunner, AGameKeptCoveredIsReportedOnceAndNoSecondGameIsStarted)
{
    SimDesktop sim;
    RegisterGame(sim, 7);
    const WndHandle game = sim.OpenGameWindow({.seed = 6});
    sim.CoverWindow(game, {0, 0, 484, 316}, true);
    for (int attempt = 0; attempt < 2; ++attempt) {
        Recorded recorded;
        const BatchOutcome outcome = RunBatch(sim, Settings(3), recorded.Callbacks(), SeededRandom(1));

        EXPECT_EQ(outcome.end, BatchEnd::NoGameWindow);
        EXPECT_EQ(outcome.played, 0);
        EXPECT_EQ(recorded.log, (std::vector<std::string>{
                                    "A window titled \"Minesweeper\" was passed over: the game's face could not be "
                                    "read in it, even on top (covered by a top-most window, off the screen or not "
                                    "answering).",
                                    "No game window to play: the one open cannot be read (above), and no second game "
                                    "is started beside it."}));
        EXPECT_TRUE(sim.Launches().empty()) << "attempt " << attempt;
    }
}

TEST(BatchRunner, WithoutAGameWindowItSaysSoOnceAndWritesNoSummary)
{
    SimDesktop sim; // no game open and no program to start
    Recorded recorded;
    const BatchOutcome outcome = RunBatch(sim, Settings(3), recorded.Callbacks(), SeededRandom(1));

    EXPECT_EQ(outcome.end, BatchEnd::NoGameWindow);
    EXPECT_EQ(outcome.startError, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(outcome.played, 0);
    ASSERT_EQ(recorded.log.size(), 1u);
    EXPECT_EQ(recorded.log[0], BatchEndLine(outcome, 3));
    EXPECT_TRUE(recorded.log[0].starts_with("No game window: ")) << recorded.log[0];
    EXPECT_NE(recorded.log[0].find("winmine.exe was not found"), std::string::npos) << recorded.log[0];
    EXPECT_TRUE(recorded.trace.empty());
    EXPECT_TRUE(recorded.reports.empty());
    ASSERT_EQ(sim.Launches().size(), 1u);
    EXPECT_EQ(sim.Launches()[0].commandLine, "winmine.exe --level beginner");
}

// A search that reaches its time bound ends there, says so, and starts no
// game: the game may well be among the windows it did not reach (here it
// is, below them all). Windows titled as the game that show no face cost
// about a second each of face checks.
TEST(BatchRunner, ASearchCutAtItsTimeBoundSaysSoAndStartsNoGame)
{
    SimDesktop sim;
    sim.RegisterProgram("winmine.exe", SimDesktop::GameProgram({.seed = 5}));
    for (std::uint32_t i = 0; i < TDemineurInteractor::kSearchTimeoutMs / 1000 + 5; ++i)
        sim.OpenWindow({.title = "Minesweeper", .fill = 0xFFFFFF});
    sim.OpenGameWindow({.seed = 6});
    Recorded recorded;
    const BatchOutcome outcome = RunBatch(sim, Settings(3), recorded.Callbacks(), SeededRandom(1));

    EXPECT_EQ(outcome.end, BatchEnd::NoGameWindow);
    EXPECT_EQ(outcome.searchEnd, TDemineurInteractor::SearchEnd::TimeBound);
    EXPECT_EQ(outcome.played, 0);
    ASSERT_FALSE(recorded.log.empty());
    EXPECT_EQ(recorded.log.back(),
              "No game window: the search for it was stopped after 30 seconds and 30 windows "
              "(too many windows, or windows that change faster than it can look at them); no game "
              "was started.");
    EXPECT_TRUE(sim.Launches().empty()) << "a game was started beside the one not reached";
}

// A stop asked while the batch waits for the game it started (a game that
// never shows its window) ends the batch as a stop: the stop line and the
// summary of no game, not "No game window". Before, the wait ran out and
// the batch ended without a game, as if nobody had asked it to stop.
TEST(BatchRunner, AStopDuringTheGamesStartEndsAsAStopWithItsSummary)
{
    SimDesktop sim;
    sim.RegisterProgram("winmine.exe", SimDesktop::Program{}); // starts, shows nothing
    bool stop = false;
    sim.At(2000, [&stop] { stop = true; });
    BatchSettings settings = Settings(3);
    settings.stopRequested = [&stop] { return stop; };
    Recorded recorded;
    const BatchOutcome outcome = RunBatch(sim, settings, recorded.Callbacks(), SeededRandom(1));

    EXPECT_EQ(outcome.end, BatchEnd::Stopped);
    EXPECT_EQ(recorded.log,
              (Lines{"Stopped by request: the batch stops after 0 of 3 games.", "", "Won 0 games out of 0 (0.00 %)",
                     "Took 0.000 seconds to play 0 games (0.000 games/second = 0.000 seconds/game)",
                     "Played 0 of the 3 games asked for."}));
    EXPECT_EQ(sim.Launches().size(), 1u);
}

// A game the batch starts opens at the batch's level, so its window does
// not appear at one size and change to another at once.
TEST(BatchRunner, StartsTheGameAtTheLevelOfTheBatch)
{
    const struct {
        int levelIndex;
        const char* commandLine;
    } cases[] = {
        {0, "winmine.exe --level beginner"},
        {1, "winmine.exe --level intermediate"},
        {2, "winmine.exe --level expert"},
    };
    for (const auto& c : cases) {
        SimDesktop sim;
        sim.RegisterProgram("winmine.exe", SimDesktop::GameProgram({.seed = 5}));
        Recorded recorded;
        const BatchOutcome outcome = RunBatch(sim, Settings(1, c.levelIndex), recorded.Callbacks(), SeededRandom(1));
        EXPECT_TRUE(outcome.Began()) << c.commandLine;
        ASSERT_EQ(sim.Launches().size(), 1u) << c.commandLine;
        EXPECT_EQ(sim.Launches()[0].commandLine, c.commandLine);
    }
}

TEST(BatchRunner, AGameWithoutAMenuPlaysTheGameShownAndThenStopsInsteadOfCountingItAgain)
{
    SimDesktop sim;
    sim.RegisterProgram("winmine.exe", SimDesktop::GameProgram({.seed = 5, .hasMenu = false}));
    Recorded recorded;
    const BatchOutcome outcome = RunBatch(sim, Settings(3), recorded.Callbacks(), SeededRandom(1));

    EXPECT_EQ(outcome.end, BatchEnd::NewGameRefused);
    EXPECT_EQ(outcome.played, 1);
    EXPECT_EQ(recorded.Numbers(), std::vector<int>{1});
    EXPECT_EQ(CountLines(recorded.log, "The game refused the new-game command: the batch stops after 1 of 3 games."),
              1u);
    // The summary speaks of the one game played.
    EXPECT_EQ(CountPrefixed(recorded.log, "Took 0.010 seconds to play 1 games "), 1u);
    EXPECT_EQ(CountPrefixed(recorded.log, "Won " + std::to_string(outcome.won) + " games out of 1 "), 1u);
    EXPECT_EQ(recorded.log.back(), "Played 1 of the 3 games asked for.");
}

} // namespace
