// SPDX-License-Identifier: MIT
// The window's batch thread without a toolkit: a view that, as the windows
// do, answers WakeUp from the batch's thread by calling Deliver on its own
// thread (here the test's). Run under ThreadSanitizer too, where the Qt
// window cannot be: this is the handoff both windows rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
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
    BatchPresenter presenter(desktop, view, BatchEngine::Strong);
    ASSERT_TRUE(presenter.Start(4, 0));
    EXPECT_FALSE(presenter.Start(4, 0)) << "a second click during the batch starts nothing";
    ASSERT_TRUE(view.DeliverUntilEnded(presenter));

    EXPECT_FALSE(presenter.Running());
    EXPECT_EQ(view.progress, 4);
    EXPECT_EQ(view.progressMaximum, 4);
    EXPECT_EQ(view.caption, "Partie 4/4");
    EXPECT_TRUE(view.Logged("Won ")) << "the summary reached the window";

    // The window plays another batch on the same presenter.
    ASSERT_TRUE(presenter.Start(2, 2));
    ASSERT_TRUE(view.DeliverUntilEnded(presenter));
    EXPECT_EQ(view.caption, "Partie 2/2");
    EXPECT_EQ(view.starts, 2);
    EXPECT_EQ(view.ends, 2);
}

TEST_F(BatchPresenterTest, AStopEndsTheBatchWithTheSummaryOfTheGamesPlayed)
{
    BatchPresenter presenter(desktop, view);
    ASSERT_TRUE(presenter.Start(1000, 2));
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
        ASSERT_TRUE(presenter.Start(1000, 2));
        EXPECT_TRUE(presenter.StopAndWait(std::chrono::seconds(30)));
    } // the destructor joins the ended thread
    EXPECT_EQ(view.ends, 0) << "nothing is handed to a window that closes";
}

TEST_F(BatchPresenterTest, TurnsReachTheMailboxOnlyWhileAViewWatchesAndEveryGameTheSeries)
{
    TurnMailbox mailbox;
    BatchPresenter presenter(desktop, view);
    presenter.SetTurnMailbox(&mailbox);
    std::uint64_t seen = 0;

    ASSERT_TRUE(presenter.Start(2, 0));
    ASSERT_TRUE(view.DeliverUntilEnded(presenter));
    EXPECT_FALSE(mailbox.TakeNewer(seen).has_value()) << "no view watched: no turn was made";
    ASSERT_EQ(presenter.Series().Games().size(), 2u);

    mailbox.SetWatched(true);
    ASSERT_TRUE(presenter.Start(3, 0));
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
