// SPDX-License-Identifier: MIT
#include "cli/sim_batch.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "batch/batch_statistics.h"
#include "core/codes.h"
#include "core/log_format.h"
#include "core/split_mix64.h"
#include "interactor/demineur_interactor.h"
#include "sim/sim_desktop.h"

namespace {

// What a thread hands over when one of its games is over.
struct FinishedGame {
    GameReport report;
    std::vector<std::pair<bool, std::string>> lines; // (trace?, line)
};

// Puts the games of all threads back in order: each is emitted, counted
// and reported as soon as every game before it is.
class InOrder {
public:
    InOrder(const SimBatchSettings& settings, const BatchCallbacks& callbacks)
        : settings_(settings), callbacks_(callbacks), next_(settings.firstGame)
    {
    }

    void Finished(std::int64_t game, FinishedGame finished)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_.emplace(game, std::move(finished));
        Drain(false);
    }
    // Lines of a thread outside any game (before its first or after its last).
    void Loose(std::vector<std::pair<bool, std::string>> lines)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (auto& line : lines) Emit(line);
    }
    // At the end: games that a stopped thread left out leave gaps; the
    // others are still emitted in order.
    void Flush()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        Drain(true);
    }

    const BatchStatistics& statistics() const { return statistics_; }
    std::int64_t played() const { return played_; }

private:
    void Emit(const std::pair<bool, std::string>& line) const
    {
        const auto& sink = line.first && callbacks_.trace ? callbacks_.trace : callbacks_.log;
        if (sink) sink(line.second);
    }
    void Drain(bool all)
    {
        while (!pending_.empty() && (all || pending_.begin()->first == next_)) {
            auto node = pending_.extract(pending_.begin());
            FinishedGame& f = node.mapped();
            next_ = node.key() + 1;
            for (const auto& line : f.lines) Emit(line);
            GameReport& r = f.report;
            // The game's number in the log counts down to 0 over the whole run.
            statistics_.Record(r.result, r.playTimeMs, static_cast<std::int64_t>(r.up) + r.c + r.p,
                               settings_.runGames - node.key(), r.giveUp);
            ++played_;
            r.number = node.key() - settings_.firstGame + 1;
            r.games = settings_.lastGame - settings_.firstGame + 1;
            r.wonSoFar = statistics_.Won();
            if (callbacks_.gameFinished) callbacks_.gameFinished(r);
        }
    }

    const SimBatchSettings& settings_;
    const BatchCallbacks& callbacks_;
    std::mutex mutex_;
    std::map<std::int64_t, FinishedGame> pending_;
    std::int64_t next_;
    BatchStatistics statistics_;
    std::int64_t played_ = 0;
};

// One thread: games first + job, first + job + jobs, ... of the part.
BatchOutcome PlayShare(const SimBatchSettings& settings, int job, InOrder& order)
{
    const std::int64_t firstOfJob = settings.firstGame + job;
    const std::int64_t games =
        firstOfJob > settings.lastGame ? 0 : (settings.lastGame - firstOfJob) / settings.jobs + 1;
    if (games == 0) return BatchOutcome{};
    const auto gameOf = [&](std::int64_t i) { return firstOfJob + (i - 1) * settings.jobs; };

    SimDesktop sim;
    sim.SetRecording(false);
    SimDesktop::GameWindowOptions options;
    options.seed = GameStreamSeed(settings.seed, 0, SeedStream::Mines);
    sim.RegisterProgram("winmine.exe", SimDesktop::GameProgram(options));

    // The solver's draws come from the game's own stream, set before each game.
    auto draws = std::make_shared<RandomIndexSource>(SeededRandom(0));
    RandomIndexSource random = [draws](std::uint32_t count) { return (*draws)(count); };

    std::vector<std::pair<bool, std::string>> lines;
    BatchSettings batch;
    batch.games = static_cast<std::int32_t>(games);
    batch.levelIndex = settings.levelIndex;
    batch.stopRequested = settings.stopRequested;
    batch.prepareSolver = [&](TMinesweeperAI& solver) {
        if (settings.prepareSolver) settings.prepareSolver(solver);
        // The part's summary is written once, over every thread's games.
        solver.ShowSummary = false;
    };
    batch.beforeGame = [&](TMinesweeperAI& solver, std::int64_t i) {
        const std::int64_t game = gameOf(i);
        if (WinmineGame* g = sim.GameOf(solver.GameWindow())) {
            g->SetSeed(GameStreamSeed(settings.seed, game, SeedStream::Mines));
            g->SetFirstUncoverRule(settings.firstUncoverRule);
        }
        *draws = SeededRandom(GameStreamSeed(settings.seed, game, SeedStream::Solver));
    };
    BatchCallbacks callbacks;
    callbacks.log = [&](const std::string& line) { lines.emplace_back(false, line); };
    callbacks.trace = [&](const std::string& line) { lines.emplace_back(true, line); };
    callbacks.gameFinished = [&](const GameReport& report) {
        order.Finished(gameOf(report.number), FinishedGame{report, std::move(lines)});
        lines.clear();
    };
    BatchOutcome outcome = RunBatch(sim, batch, callbacks, std::move(random));
    // Each thread's stop line is its last; the run writes one for all.
    if (outcome.end == BatchEnd::Stopped && !lines.empty()) lines.pop_back();
    order.Loose(std::move(lines));
    return outcome;
}

} // namespace

void ShardRange(std::int64_t games, int part, int parts, std::int64_t& first, std::int64_t& last)
{
    first = games * (part - 1) / parts + 1;
    last = games * part / parts;
}

BatchOutcome RunSimBatch(const SimBatchSettings& settings, const BatchCallbacks& callbacks)
{
    InOrder order(settings, callbacks);
    const int jobs = std::max(1, settings.jobs);
    std::vector<BatchOutcome> outcomes(static_cast<std::size_t>(jobs));
    if (jobs == 1) {
        outcomes[0] = PlayShare(settings, 0, order);
    } else {
        std::vector<std::thread> threads;
        for (int job = 0; job < jobs; ++job)
            threads.emplace_back(
                [&, job] { outcomes[static_cast<std::size_t>(job)] = PlayShare(settings, job, order); });
        for (std::thread& t : threads) t.join();
    }
    order.Flush();

    // The run ends as its first thread that did not play its share to the
    // end: a stop asked of all of them, or what cut one short.
    BatchOutcome outcome;
    for (const BatchOutcome& o : outcomes)
        if (o.end != BatchEnd::Played) {
            outcome = o;
            break;
        }
    outcome.played = order.played();
    outcome.won = order.statistics().Won();
    const std::int64_t n = settings.lastGame - settings.firstGame + 1;
    if (outcome.end == BatchEnd::Stopped && callbacks.log) callbacks.log(BatchEndLine(outcome, n));
    if (outcome.Began()) {
        for (const std::string& line : order.statistics().SummaryLines(n))
            if (callbacks.log) callbacks.log(line);
    }
    return outcome;
}
