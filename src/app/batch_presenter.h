// SPDX-License-Identifier: MIT
// What the window shows and does around a batch, free of any toolkit: the
// settings of a batch, the caption "Partie %d/%d", the progress, the log's
// lines, start and stop. The Qt and the Win32 TForm1 each only draw what it
// hands them and forward their events to it.
//
// The batch runs on a thread of its own, so that the window keeps answering
// (repaints, the window manager's pings, close, Esc) while the game is
// played. That thread alone uses the Desktop while a batch runs; the window
// must not touch it meanwhile. What the batch reports is queued and handed
// to the window on the window's thread: the batch thread only calls
// BatchView::WakeUp, and the window answers by calling Deliver.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/batch_log.h"
#include "app/batch_series.h"

class Desktop;
class TurnMailbox;

enum class BatchEngine { Classic, Strong };

// The line a batch begins with in the log: what it plays.
std::string BatchHeadline(int games, int levelIndex, BatchEngine engine);

// The window, as the presenter sees it. Every call but WakeUp comes on the
// window's thread, from Start or Deliver.
class BatchView {
public:
    virtual ~BatchView() = default;
    // From the batch's thread: the window should call Deliver soon (post an
    // event to its own thread). Not called again until Deliver has run.
    virtual void WakeUp() = 0;
    // Rows for the end of the log (Windows-1252 bytes), oldest first; one
    // may be empty.
    virtual void AddLogLines(const std::vector<std::string>& lines) = 0;
    // The log let older lines go: it shows the log's rows in place of all
    // it showed.
    virtual void ShowWholeLog(const BatchLog& log) = 0;
    // Whether the row shows whole in the log's box, without the scroll bar
    // (a summary line that does not is wrapped).
    virtual bool LogRowFits(const std::string& /*row*/) const { return true; }
    virtual void ShowProgress(int position, int maximum) = 0;
    // The caption of Label5 (Windows-1252 bytes).
    virtual void ShowCaption(const std::string& caption) = 0;
    // A batch began (true) or is over and its summary shown (false).
    virtual void BatchRunningChanged(bool /*running*/) {}
};

class BatchPresenter {
public:
    // The desktop is the one the batches play on; both must outlive the
    // presenter.
    BatchPresenter(Desktop& desktop, BatchView& view, std::size_t maxPlayLines = BatchLog::kMaxPlayLines);
    // Stops a batch still running and waits for it.
    ~BatchPresenter();
    BatchPresenter(const BatchPresenter&) = delete;
    BatchPresenter& operator=(const BatchPresenter&) = delete;

    // "Jouer !": starts a batch of `games` games (clamped to 1 .. 1000) at
    // the level (0 beginner, 1 intermediate, 2 expert) with the engine, its
    // first line in the log, and answers true; while a batch runs it does
    // nothing and answers false, so a click made during a batch never
    // starts a second one.
    bool Start(int games, int levelIndex, BatchEngine engine);
    // Esc, or the window closing: the batch stops at the next turn of its
    // game, writes the stop line and the summary of the games played.
    void RequestStop();
    bool Running() const { return running_; }
    // The number of games of the current or last batch.
    std::int32_t GameCount() const { return gameCount_; }
    // The log as the window shows it (on the window's thread).
    const BatchLog& Log() const { return log_; }
    // On the window's thread: the games of the current or last batch, as
    // delivered so far.
    const BatchSeries& Series() const { return series_; }
    // Where each turn of a batch goes for the player's view, while the
    // mailbox is watched; it must outlive the batches (nullptr: nowhere).
    void SetTurnMailbox(TurnMailbox* mailbox) { turns_ = mailbox; }

    // On the window's thread: hands the view what the batch reported since
    // the last call; after the batch's last report, ends it.
    void Deliver();
    // On the window's thread, for a window that closes: asks the batch to
    // stop and waits at most `bound` for it. True when it has ended; false
    // when it is still in a turn (the program may then end without it).
    bool StopAndWait(std::chrono::milliseconds bound);

private:
    struct Report {
        enum class Kind { Line, Progress, End } kind;
        std::string line;
        std::int64_t number = 0;
        std::int64_t games = 0;
        LogLineKind lineKind = LogLineKind::Play;
        SeriesGame game = {};
    };
    void Post(Report report);
    void Run(int games, int levelIndex, BatchEngine engine);
    // Hands the view the log's rows from `from` on, or the whole log when
    // older lines were let go since it last saw it.
    void ShowLogFrom(std::size_t from);

    Desktop& desktop_;
    BatchView& view_;
    BatchLog log_;                // the window's thread's
    std::int64_t trimsShown_ = 0; // the log's trims the view has seen
    std::thread thread_;
    bool running_ = false; // the window's thread's view: Start to the end's Deliver
    std::int32_t gameCount_ = 0;
    BatchSeries series_;
    TurnMailbox* turns_ = nullptr; // set before a batch starts
    std::atomic<bool> stop_{false};
    std::atomic<bool> wakePending_{false};
    std::mutex mutex_;
    std::condition_variable ended_;
    bool threadDone_ = false;    // under mutex_
    std::deque<Report> reports_; // under mutex_
};
