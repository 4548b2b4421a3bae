// SPDX-License-Identifier: MIT
// The screen while a batch plays, on the in-process desktop: kept awake for
// the batch and no longer, whichever way the batch ends; and a screen locked
// during the batch is waited for, not given up.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "batch/batch_runner.h"
#include "core/codes.h"
#include "platform/win_values.h"
#include "sim/sim_desktop.h"
#include "support/lines.h"
#include "support/sim_windows.h"

namespace {

using Lines = std::vector<std::string>;

constexpr std::uint32_t kAwake = ES_CONTINUOUS | ES_DISPLAY_REQUIRED;
constexpr std::uint64_t kHourMs = 3'600'000;
const std::string kLockedLine = "The screen is locked: the batch waits until it is unlocked.";
const std::string kUnlockedLine = "The screen is unlocked: the batch goes on.";

struct SimBatch {
    SimDesktop sim;
    Lines log;
    std::vector<GameReport> reports;
    // The execution state when each game was reported.
    std::vector<std::uint32_t> stateAtReports;
    std::function<void(std::int64_t finished)> afterGame;
    // Asked at each turn and before each game; answers the stop request.
    std::function<bool()> atTurn;
    bool stop = false;
    std::int32_t games = 5;
    int levelIndex = 0;

    BatchOutcome Play()
    {
        BatchCallbacks callbacks;
        callbacks.log = [this](const std::string& line) { log.push_back(line); };
        callbacks.trace = [](const std::string&) {};
        callbacks.gameFinished = [this](const GameReport& report) {
            reports.push_back(report);
            stateAtReports.push_back(sim.ExecutionState());
            if (afterGame) afterGame(report.number);
        };
        BatchSettings settings;
        settings.games = games;
        settings.levelIndex = levelIndex;
        settings.stopRequested = [this] { return (atTurn && atTurn()) || stop; };
        return RunBatch(sim, settings, callbacks, SeededRandom(5));
    }

    std::size_t AbandonedLines() const
    {
        std::size_t count = 0;
        for (const std::string& line : log) count += line.find("abandoned") != std::string::npos ? 1 : 0;
        return count;
    }
};

void OpenGame(SimDesktop& sim)
{
    sim.RegisterProgram("winmine.exe", SimDesktop::GameProgram({.level = GameLevel::Beginner, .seed = 9}));
}

// ---- kept awake for the batch and no longer ---------------------------------

struct AwakeCase {
    const char* name;
    std::function<void(SimBatch&)> arrange;
};

class ScreenKeptAwake : public testing::TestWithParam<AwakeCase> {};

// Set once at the start, held through every game, cleared once at the end:
// a screen left awake after the batch would never sleep again while the
// program (the window) stays open.
TEST_P(ScreenKeptAwake, ForTheBatchAndClearedAtItsEnd)
{
    SimBatch run;
    GetParam().arrange(run);
    run.Play();

    const std::vector<std::uint32_t>& calls = run.sim.ExecutionStateCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls.front(), kAwake);
    EXPECT_EQ(calls.back(), ES_CONTINUOUS);
    EXPECT_EQ(run.sim.ExecutionState(), ES_CONTINUOUS);
    for (const std::uint32_t state : run.stateAtReports) EXPECT_EQ(state, kAwake);
}

INSTANTIATE_TEST_SUITE_P(Ends, ScreenKeptAwake,
                         testing::Values(AwakeCase{"AllGamesPlayed", [](SimBatch& run) { OpenGame(run.sim); }},
                                         AwakeCase{"StoppedByRequest",
                                                   [](SimBatch& run) {
                                                       OpenGame(run.sim);
                                                       run.atTurn = [&run] { return run.reports.size() == 2; };
                                                   }},
                                         AwakeCase{"GameWindowClosed",
                                                   [](SimBatch& run) {
                                                       OpenGame(run.sim);
                                                       run.afterGame = [&run](std::int64_t finished) {
                                                           if (finished == 1)
                                                               run.sim.CloseWindow(FindGameWindow(run.sim));
                                                       };
                                                   }},
                                         AwakeCase{"WithoutAGame", [](SimBatch&) {}}),
                         [](const testing::TestParamInfo<AwakeCase>& info) { return std::string(info.param.name); });

// ---- a locked screen is waited for ------------------------------------------

struct LockCase {
    const char* name;
    // Locks the screen at some moment of game 3 and unlocks it an hour of
    // the virtual clock later.
    std::function<void(SimBatch&, std::function<void()> lock)> arrange;
};

class LockedScreen : public testing::TestWithParam<LockCase> {};

// Before, the unreadable turns of a locked screen gave the game up after
// about 5 s, and three such games stopped the batch.
TEST_P(LockedScreen, IsWaitedForAndCostsNoGame)
{
    SimBatch run;
    OpenGame(run.sim);
    std::uint32_t stateWhileLocked = 0;
    const auto lock = [&run, &stateWhileLocked] {
        run.sim.LockScreen();
        run.sim.At(kHourMs, [&run, &stateWhileLocked] {
            stateWhileLocked = run.sim.ExecutionState();
            run.sim.UnlockScreen();
        });
    };
    GetParam().arrange(run, lock);
    const BatchOutcome outcome = run.Play();

    EXPECT_EQ(outcome.played, run.games);
    EXPECT_EQ(outcome.end, BatchEnd::Played);
    EXPECT_EQ(run.AbandonedLines(), 0u);
    EXPECT_EQ(CountPrefixed(run.log, "A window titled"), 0u); // none passed over
    for (const GameReport& report : run.reports) {
        EXPECT_TRUE(report.result == MSI_WON || report.result == MSI_LOST) << "game " << report.number;
        // The hour of the lock is no time of play.
        EXPECT_LT(report.playTimeMs, kHourMs) << "game " << report.number;
    }
    EXPECT_EQ(CountLines(run.log, kLockedLine), 1u);
    EXPECT_EQ(CountLines(run.log, kUnlockedLine), 1u);
    // Nobody watches a locked screen: it may sleep meanwhile, and is kept
    // awake again for the rest of the batch.
    EXPECT_EQ(stateWhileLocked, ES_CONTINUOUS);
    ASSERT_EQ(run.stateAtReports.size(), 5u);
    EXPECT_EQ(run.stateAtReports.back(), kAwake);
    EXPECT_EQ(run.sim.ExecutionState(), ES_CONTINUOUS);
}

INSTANTIATE_TEST_SUITE_P(Moments, LockedScreen,
                         testing::Values(LockCase{"MidGame",
                                                  [](SimBatch& run, std::function<void()> lock) {
                                                      int turns = 0;
                                                      run.atTurn = [&run, lock, turns]() mutable {
                                                          if (run.reports.size() == 2 && ++turns == 3) lock();
                                                          return false;
                                                      };
                                                  }},
                                         LockCase{"BetweenGames",
                                                  [](SimBatch& run, std::function<void()> lock) {
                                                      run.afterGame = [lock](std::int64_t finished) {
                                                          if (finished == 2) lock();
                                                      };
                                                  }},
                                         // Before, the game's window was passed over as unreadable and the
                                         // batch ended without a game.
                                         LockCase{"BeforeTheBatch",
                                                  [](SimBatch&, std::function<void()> lock) { lock(); }}),
                         [](const testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

struct LockEndCase {
    const char* name;
    // What ends the wait, set up as the screen locks.
    std::function<void(SimBatch&)> during;
    bool stopped;
    bool windowLost;
};

class LockedScreenWait : public testing::TestWithParam<LockEndCase> {};

// A lock that nobody ends does not hold the batch for ever: a stop request
// (Esc, Ctrl+C, the window's close) or the game's end still end the wait,
// ten minutes into it.
TEST_P(LockedScreenWait, EndsOnAStopOrAClosedGame)
{
    const LockEndCase& param = GetParam();
    SimBatch run;
    OpenGame(run.sim);
    bool locked = false;
    int turns = 0;
    run.atTurn = [&] {
        if (run.reports.size() == 1 && !locked && ++turns == 2) {
            locked = true;
            run.sim.LockScreen();
            param.during(run);
            // Had the wait ignored what ends it, the batch would go on after
            // a day instead of hanging the test.
            run.sim.At(24 * kHourMs, [&run] { run.sim.UnlockScreen(); });
        }
        return false;
    };
    const BatchOutcome outcome = run.Play();

    EXPECT_TRUE(locked);
    EXPECT_EQ(outcome.played, 1);
    EXPECT_EQ(outcome.end == BatchEnd::Stopped, param.stopped);
    EXPECT_EQ(outcome.end == BatchEnd::GameWindowLost, param.windowLost);
    EXPECT_EQ(CountLines(run.log, kLockedLine), 1u);
    EXPECT_EQ(CountLines(run.log, kUnlockedLine), 0u); // it never was
    EXPECT_LT(run.sim.NowMs(), 24 * kHourMs);
    EXPECT_EQ(run.sim.ExecutionState(), ES_CONTINUOUS);
}

constexpr std::uint64_t kTenMinutesMs = 600'000;

// A batch that waits for the unlock before its first game still ends on a
// stop request, and touches no game meanwhile. It ends as a stop during play
// does, with the stop line and the summary of the games played (before, the
// stop line alone).
TEST(LockedScreenBeforeTheBatch, WaitEndsOnAStop)
{
    SimBatch run;
    OpenGame(run.sim);
    run.sim.LockScreen();
    run.sim.At(kTenMinutesMs, [&run] { run.stop = true; });
    run.sim.At(24 * kHourMs, [&run] { run.sim.UnlockScreen(); });
    const BatchOutcome outcome = run.Play();

    EXPECT_EQ(outcome.end, BatchEnd::Stopped);
    EXPECT_EQ(outcome.played, 0);
    EXPECT_EQ(CountLines(run.log, kLockedLine), 1u);
    EXPECT_EQ(CountLines(run.log, kUnlockedLine), 0u);
    EXPECT_EQ(run.log,
              (std::vector<std::string>{kLockedLine, "Stopped by request: the batch stops after 0 of 5 games.", "",
                                        "Won 0 games out of 0 (0.00 %)",
                                        "Took 0.000 seconds to play 0 games (0.000 games/second = 0.000 seconds/game)",
                                        "Played 0 of the 5 games asked for."}));
    EXPECT_LT(run.sim.NowMs(), 24 * kHourMs);
    EXPECT_EQ(FindGameWindow(run.sim), WndHandle{0}); // the game was not started
    EXPECT_EQ(run.sim.ExecutionState(), ES_CONTINUOUS);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LockedScreenWait,
    testing::Values(LockEndCase{"StopRequested",
                                [](SimBatch& run) { run.sim.At(kTenMinutesMs, [&run] { run.stop = true; }); }, true,
                                false},
                    LockEndCase{"GameClosed",
                                [](SimBatch& run) {
                                    run.sim.At(kTenMinutesMs, [&run] { run.sim.CloseWindow(FindGameWindow(run.sim)); });
                                },
                                false, true}),
    [](const testing::TestParamInfo<LockEndCase>& info) { return std::string(info.param.name); });

} // namespace
