// SPDX-License-Identifier: MIT
#include "app/batch_presenter.h"

#include <algorithm>
#include <utility>

#include "app/player_turn.h"
#include "app/turn_mailbox.h"
#include "batch/batch_runner.h"
#include "core/codes.h"
#include "core/log_format.h"
#include "strong/strong_turns.h"

namespace {

// Plays a batch on a thread of its own and replays what it reports on the window's thread. Start
// writes the headline and launches Run, whose callbacks turn log lines, progress and the end into
// reports that Post queues; Deliver empties the queue and updates log, series and view in the
// order reported. The queue and threadDone_ are shared under mutex_, stop_ and wakePending_ are
// atomics, and the log and series stay with the window's thread. A batch therefore counts as
// running until Deliver has handled its End report, even when its thread has already finished.
constexpr int kMinGames = 1;
constexpr int kMaxGames = 1000;

// Each decided turn goes to the mailbox while a view watches it, made from
// the numbers of the engine that decided it.
void WatchTurns(TMinesweeperAI& solver, TurnMailbox& mailbox, std::shared_ptr<StrongEngine> strong)
{
    // The observer shares ownership of the engine, so its numbers stay readable for as long as the
    // observer exists. A null engine means the classic one decided.
    solver.SetTurnObserver(
        [&mailbox, strong = std::move(strong)](const BoardSnapshot& board, const TurnDecision& decision) {
            if (!mailbox.Watched()) return;
            mailbox.Put(strong ? StrongPlayerTurn(*strong, board, decision) : ClassicPlayerTurn(board, decision));
        });
}

} // namespace

std::string BatchHeadline(int games, int levelIndex, BatchEngine engine)
{
    static constexpr const char* kLevels[] = {"beginner", "intermediate", "expert"};
    const char* level = levelIndex >= 0 && levelIndex <= 2 ? kLevels[levelIndex] : "unknown";
    return FormatLine("=== Batch of %d games at %s level, %s engine ===",
                      {games, level, engine == BatchEngine::Strong ? "strong" : "classic"});
}

BatchPresenter::BatchPresenter(Desktop& desktop, BatchView& view, std::size_t maxPlayLines)
    : desktop_(desktop), view_(view), log_(maxPlayLines)
{
}

BatchPresenter::~BatchPresenter()
{
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

bool BatchPresenter::Start(int games, int levelIndex, BatchEngine engine)
{
    if (running_) return false;
    if (thread_.joinable()) thread_.join(); // ended, its last reports handed over
    gameCount_ = std::clamp(games, kMinGames, kMaxGames);
    series_.Clear();
    running_ = true;
    // Cleared before the thread exists: a stopped batch leaves it true, and the next one would see
    // a stop request from its first check.
    stop_ = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        threadDone_ = false;
        reports_.clear();
    }
    const std::size_t from = log_.Size();
    log_.BeginBatch(BatchHeadline(gameCount_, levelIndex, engine),
                    [this](const std::string& row) { return view_.LogRowFits(row); });
    ShowLogFrom(from);
    view_.ShowProgress(0, gameCount_);
    view_.BatchRunningChanged(true);
    thread_ = std::thread([this, games = gameCount_, levelIndex, engine] { Run(games, levelIndex, engine); });
    return true;
}

void BatchPresenter::RequestStop()
{
    if (running_) stop_ = true;
}

void BatchPresenter::Run(int games, int levelIndex, BatchEngine engine)
{
    BatchSettings settings;
    settings.games = games;
    settings.levelIndex = levelIndex;
    settings.stopRequested = [this] { return stop_.load(); };
    settings.prepareSolver = [this, engine](TMinesweeperAI& solver) {
        std::shared_ptr<StrongEngine> strong;
        if (engine == BatchEngine::Strong) strong = UseStrongEngine(solver);
        if (turns_ != nullptr) WatchTurns(solver, *turns_, std::move(strong));
    };
    BatchCallbacks callbacks;
    callbacks.log = [this](const std::string& line) { Post({Report::Kind::Line, line}); };
    const auto kept = [this](const std::string& line) {
        Post({.kind = Report::Kind::Line, .line = line, .lineKind = LogLineKind::Kept});
    };
    callbacks.closing = kept;
    callbacks.notBegun = kept;
    callbacks.gameFinished = [this](const GameReport& report) {
        Post({.kind = Report::Kind::Progress,
              .line = {},
              .number = report.number,
              .games = report.games,
              .game = {report.result == MSI_WON, report.playTimeMs}});
    };
    RunBatch(desktop_, settings, callbacks);
    // Posted once RunBatch has returned, so End is the last report of the batch and Deliver can
    // join the thread when it gets there.
    Post({Report::Kind::End, {}});
    const std::lock_guard<std::mutex> lock(mutex_);
    threadDone_ = true;
    ended_.notify_all();
}

void BatchPresenter::Post(Report report)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        reports_.push_back(std::move(report));
    }
    // One wake-up for any number of reports: the window takes them all.
    if (!wakePending_.exchange(true)) view_.WakeUp();
}

void BatchPresenter::Deliver()
{
    // Cleared before the queue is taken: a report posted after the swap then wakes the window
    // again. Cleared later, it could swallow that wake-up and leave the report waiting.
    wakePending_ = false;
    std::deque<Report> reports;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The reports are handled after the lock is released. Run still needs mutex_ to set
        // threadDone_ after posting End, so joining it below with the lock held would deadlock.
        reports.swap(reports_);
    }
    const LogRowFits fits = [this](const std::string& row) { return view_.LogRowFits(row); };
    std::size_t from = log_.Size();
    // Rows from consecutive Line reports go to the view in one call. Flushing before each Progress
    // and End keeps the view's order the same as the batch's.
    const auto flushLines = [&] {
        ShowLogFrom(from);
        from = log_.Size();
    };
    for (Report& report : reports) {
        switch (report.kind) {
        case Report::Kind::Line: log_.Add(report.line, report.lineKind, fits); break;
        case Report::Kind::Progress:
            flushLines();
            series_.Add(report.game);
            view_.ShowProgress(static_cast<int>(report.number), static_cast<int>(report.games));
            view_.ShowCaption(FormatLine("Partie %d/%d", {report.number, report.games}));
            break;
        case Report::Kind::End:
            flushLines();
            if (thread_.joinable()) thread_.join();
            running_ = false;
            view_.BatchRunningChanged(false);
            break;
        }
    }
    flushLines();
}

void BatchPresenter::ShowLogFrom(std::size_t from)
{
    // A trim shifts the row numbers, so `from` may no longer mark the first new row; the view then
    // gets the whole log.
    if (log_.Trims() != trimsShown_) {
        trimsShown_ = log_.Trims();
        view_.ShowWholeLog(log_);
        return;
    }
    if (from >= log_.Size()) return;
    std::vector<std::string> rows;
    rows.reserve(log_.Size() - from);
    for (std::size_t i = from; i < log_.Size(); ++i) rows.push_back(log_.Row(i));
    view_.AddLogLines(rows);
}

bool BatchPresenter::StopAndWait(std::chrono::milliseconds bound)
{
    if (!thread_.joinable()) return true;
    stop_ = true;
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate also covers a batch that ended before this wait began, whose notification has
    // already gone by. After a timeout the thread stays joinable, and the destructor waits for it
    // without a bound.
    if (!ended_.wait_for(lock, bound, [this] { return threadDone_; })) return false;
    lock.unlock();
    thread_.join();
    return true;
}
