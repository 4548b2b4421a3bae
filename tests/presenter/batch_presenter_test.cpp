// SPDX-License-Identifier: MIT
// The window's batch thread without a toolkit: a view that, as the windows
// do, answers WakeUp from the batch's thread by calling Deliver on its own
// thread (here the test's). Run under ThreadSanitizer too, where the Qt
// window cannot be: this is the handoff both windows rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "app/batch_presenter.h"
#include "app/turn_mailbox.h"
#include "core/codes.h"
#include "sim/sim_desktop.h"

namespace {

std::string FormatWon(std::int64_t won, int games)
{
    return "Won " + std::to_string(won) + " games out of " + std::to_string(games);
}

class QueueView : public BatchView {
public:
    // From the batch's thread.
    void WakeUp() override
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
        wake_.notify_one();
    }
    void AddLogLines(const std::vector<std::string>& lines) override
    {
        log.insert(log.end(), lines.begin(), lines.end());
    }
    void ShowWholeLog(const BatchLog& whole) override
    {
        log.clear();
        for (std::size_t i = 0; i < whole.Size(); ++i) log.push_back(whole.Row(i));
        ++wholeLogsShown;
    }
    // A box 70 characters wide.
    bool LogRowFits(const std::string& row) const override { return row.size() <= 70; }
    void ShowProgress(int position, int maximum) override
    {
        progress = position;
        progressMaximum = maximum;
    }
    void ShowCaption(const std::string& text) override { caption = text; }
    void BatchRunningChanged(bool running) override { running ? ++starts : ++ends; }

    // The window's event loop: hands the presenter each wake-up until the
    // batch has ended. False when no wake-up came within the bound.
    bool DeliverUntilEnded(BatchPresenter& presenter)
    {
        const int endsBefore = ends;
        while (ends == endsBefore) {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!wake_.wait_for(lock, std::chrono::seconds(60), [&] { return woken_; })) return false;
            woken_ = false;
            lock.unlock();
            presenter.Deliver();
        }
        return true;
    }

    bool Logged(const std::string& start) const
    {
        for (const std::string& line : log)
            if (line.starts_with(start)) return true;
        return false;
    }

    std::vector<std::string> log;
    std::string caption;
    int progress = -1;
    int progressMaximum = -1;
    int starts = 0;
    int ends = 0;
    int wholeLogsShown = 0;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = false;
};

class BatchPresenterTest : public testing::Test {
protected:
    BatchPresenterTest()
    {
        desktop.RegisterProgram("winmine.exe", SimDesktop::GameProgram({}));
        desktop.SetRecording(false);
    }

    SimDesktop desktop;
    QueueView view;
};

TEST_F(BatchPresenterTest, PlaysABatchOnItsThreadAndHandsEveryReportToTheWindowsThread)
{
    BatchPresenter presenter(desktop, view);
    ASSERT_TRUE(presenter.Start(4, 0, BatchEngine::Strong));
    EXPECT_FALSE(presenter.Start(4, 0, BatchEngine::Strong)) << "a second click during the batch starts nothing";
    ASSERT_TRUE(view.DeliverUntilEnded(presenter));

    EXPECT_FALSE(presenter.Running());
    EXPECT_EQ(view.progress, 4);
    EXPECT_EQ(view.progressMaximum, 4);
    EXPECT_EQ(view.caption, "Partie 4/4");
    EXPECT_TRUE(view.Logged("Won ")) << "the summary reached the window";

    // The window plays another batch on the same presenter.
    ASSERT_TRUE(presenter.Start(2, 2, BatchEngine::Classic));
    ASSERT_TRUE(view.DeliverUntilEnded(presenter));
    EXPECT_EQ(view.caption, "Partie 2/2");
    EXPECT_EQ(view.starts, 2);
    EXPECT_EQ(view.ends, 2);
}

TEST_F(BatchPresenterTest, AStopEndsTheBatchWithTheSummaryOfTheGamesPlayed)
{
    BatchPresenter presenter(desktop, view);
    ASSERT_TRUE(presenter.Start(1000, 2, BatchEngine::Classic));
    presenter.RequestStop();
    ASSERT_TRUE(view.DeliverUntilEnded(presenter));

    EXPECT_LT(view.progress, 1000);
    EXPECT_TRUE(view.Logged("Stopped by request")) << "the stop line";
    EXPECT_TRUE(view.Logged("Won ")) << "the summary of the games played";
}

TEST_F(BatchPresenterTest, AClosingWindowStopsTheBatchWithoutDeliveringAndTheThreadEnds)
{
    {
        BatchPresenter presenter(desktop, view);
        ASSERT_TRUE(presenter.Start(1000, 2, BatchEngine::Classic));
        EXPECT_TRUE(presenter.StopAndWait(std::chrono::seconds(30)));
    } // the destructor joins the ended thread
    EXPECT_EQ(view.ends, 0) << "nothing is handed to a window that closes";
}

// Each batch begins with one line that says what it plays, and the engine
// it names is the one that played (the strong engine's opening move is a
// corner it names; the classic engine names none).
TEST_F(BatchPresenterTest, EachBatchBeginsWithALineThatSaysWhatItPlays)
{
    struct Case {
        int games, level;
        BatchEngine engine;
        const char* headline;
        bool strongPlayed;
    };
    const Case cases[] = {
        {3, 0, BatchEngine::Classic, "=== Batch of 3 games at beginner level, classic engine ===", false},
        {2, 2, BatchEngine::Strong, "=== Batch of 2 games at expert level, strong engine ===", true},
        {5000, 1, BatchEngine::Classic, "=== Batch of 1000 games at intermediate level, classic engine ===", false},
    };
    BatchPresenter presenter(desktop, view);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headline);
        const std::size_t first = view.log.size();
        ASSERT_TRUE(presenter.Start(c.games, c.level, c.engine));
        if (c.games > 1000) presenter.RequestStop();
        ASSERT_TRUE(view.DeliverUntilEnded(presenter));
        ASSERT_LT(first, view.log.size());
        EXPECT_EQ(view.log[first], c.headline);
        const bool strong = std::any_of(view.log.begin() + static_cast<std::ptrdiff_t>(first), view.log.end(),
                                        [](const std::string& line) { return line.starts_with("First move: "); });
        EXPECT_EQ(strong, c.strongPlayed);
    }
}

// The process's resident memory, in bytes; 0 where it cannot be read.
std::size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * 4096;
}

// Ten batches of expert games in one window: past the second, the log
// holds as many rows as its bound allows and the kept lines of each batch,
// its text does not grow beyond those, and every batch's first line and
// summary are still there at the end. The window's copy is the model's.
// An expert game writes about 95 lines of play: a bound of 100 lines a game
// of a batch lets the first go during the second batch, as the window's
// 100,000 lines do with batches of 1,000 games.
void ExpectTenBatchesLeaveTheLogFlat(SimDesktop& desktop, QueueView& view, int games, bool measureResident)
{
    constexpr int kBatches = 10;
    const std::size_t bound = static_cast<std::size_t>(games) * 100;
    BatchPresenter presenter(desktop, view, bound);
    std::vector<std::size_t> rows;
    std::vector<std::size_t> bytes;
    std::vector<std::size_t> resident;
    for (int batch = 1; batch <= kBatches; ++batch) {
        ASSERT_TRUE(presenter.Start(games, 2, BatchEngine::Classic));
        ASSERT_TRUE(view.DeliverUntilEnded(presenter));
        ASSERT_EQ(view.progress, games) << "batch " << batch << " played every game";
        rows.push_back(presenter.Log().Size());
        bytes.push_back(presenter.Log().TextBytes());
        resident.push_back(ResidentBytes());
        std::printf("batch %d: %zu rows, %zu bytes of text, %zu MB resident\n", batch, rows.back(), bytes.back(),
                    resident.back() >> 20);
    }
    const BatchLog& log = presenter.Log();
    EXPECT_LE(log.PlayRows(), bound);
    EXPECT_GE(log.PlayRows(), bound - bound / 10);
    EXPECT_GT(log.LetGo(), 0) << "ten batches write more than the bound";
    // Past the second batch a batch adds only its kept lines: its first
    // line, its summary, the line that counts what it let go (each under 100
    // bytes); its play lines replace older ones, down to nine tenths of the
    // bound at each trim.
    constexpr std::size_t kKeptRowsPerBatch = 12;
    for (std::size_t b = 2; b < rows.size(); ++b) {
        SCOPED_TRACE(testing::Message() << "batch " << b + 1);
        EXPECT_LE(rows[b], rows[1] + (b - 1) * kKeptRowsPerBatch + bound / 10);
        EXPECT_LE(bytes[b], bytes[1] + (b - 1) * kKeptRowsPerBatch * 100 + bytes[1] / 5);
    }
    const std::string headline = BatchHeadline(games, 2, BatchEngine::Classic);
    const std::string won = " games out of " + std::to_string(games) + " ";
    int headlines = 0;
    int summaries = 0;
    for (std::size_t i = 0; i < log.Size(); ++i) {
        headlines += log.Row(i) == headline;
        summaries += log.Row(i).starts_with("Won ") && log.Row(i).find(won) != std::string::npos;
    }
    EXPECT_EQ(headlines, kBatches);
    EXPECT_EQ(summaries, kBatches);
    std::vector<std::string> model;
    for (std::size_t i = 0; i < log.Size(); ++i) model.push_back(log.Row(i));
    EXPECT_EQ(view.log, model) << "the window shows the log's rows";
    EXPECT_GT(view.wholeLogsShown, 0);
    if (measureResident && resident[1] > 0) {
        // A generous bound: what the log holds is checked exactly above.
        EXPECT_LT(resident.back(), resident[1] + (64u << 20));
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Play is some ten times slower there, and the sanitizers keep freed memory
// aside.
constexpr int kGamesPerBatch = 5;
constexpr bool kSanitized = true;
#else
constexpr int kGamesPerBatch = 20;
constexpr bool kSanitized = false;
#endif

TEST_F(BatchPresenterTest, TenBatchesOfExpertGamesLeaveTheLogFlat)
{
    ExpectTenBatchesLeaveTheLogFlat(desktop, view, kGamesPerBatch, false);
}

// The window's own bound and batch size: 10,000 games, some 90 s of play
// (five minutes under ThreadSanitizer), so it is run by hand
// (--gtest_also_run_disabled_tests); the resident memory is measured too,
// outside the sanitizers.
TEST_F(BatchPresenterTest, DISABLED_TenBatchesOfAThousandExpertGamesLeaveTheLogAndTheMemoryFlat)
{
    ExpectTenBatchesLeaveTheLogFlat(desktop, view, 1000, !kSanitized);
}

TEST_F(BatchPresenterTest, TurnsReachTheMailboxOnlyWhileAViewWatchesAndEveryGameTheSeries)
{
    TurnMailbox mailbox;
    BatchPresenter presenter(desktop, view);
    presenter.SetTurnMailbox(&mailbox);
    std::uint64_t seen = 0;

    ASSERT_TRUE(presenter.Start(2, 0, BatchEngine::Classic));
    ASSERT_TRUE(view.DeliverUntilEnded(presenter));
    EXPECT_FALSE(mailbox.TakeNewer(seen).has_value()) << "no view watched: no turn was made";
    ASSERT_EQ(presenter.Series().Games().size(), 2u);

    mailbox.SetWatched(true);
    ASSERT_TRUE(presenter.Start(3, 0, BatchEngine::Classic));
    ASSERT_TRUE(view.DeliverUntilEnded(presenter));
    const std::optional<PlayerTurn> turn = mailbox.TakeNewer(seen);
    ASSERT_TRUE(turn.has_value());
    EXPECT_EQ(turn->width, 9);
    EXPECT_EQ(turn->height, 9);
    // The chances are the classic pick's own estimates of the board it read.
    const BoardSnapshot board{
        turn->squares, 9, 9, static_cast<std::int16_t>(turn->minesLeft),
        static_cast<std::int32_t>(std::count(turn->squares.begin(), turn->squares.end(), MSI_BLANK))};
    EXPECT_EQ(turn->chance, ClassicPickEstimates(board));
    EXPECT_FALSE(turn->moves.empty());

    const BatchSeries& series = presenter.Series();
    ASSERT_EQ(series.Games().size(), 3u) << "a new batch starts a new series";
    const std::int64_t won =
        std::count_if(series.Games().begin(), series.Games().end(), [](const SeriesGame& g) { return g.won; });
    EXPECT_DOUBLE_EQ(series.RateAfter(3).rate, static_cast<double>(won) / 3);
    EXPECT_TRUE(view.Logged(FormatWon(won, 3))) << "the series counts the games the summary counts";
}

} // namespace
