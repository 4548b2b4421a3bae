// SPDX-License-Identifier: MIT
// "Jouer !" plays a whole batch on the in-process desktop, and the log, the
// caption and the progress bar show it; the controls without an effect
// change nothing; AddLog appends, selects and scrolls.
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QScrollBar>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/tform1.h"
#include "app/window_options.h"
#include "core/log_format.h"
#include "form_fixture.h"
#include "support/lines.h"

namespace {

using WindowBatchTest = FormFixture;
using AddLogTest = FormFixture;

// The log's lines as written: a row that continues a wrapped line (it
// starts with four blanks, where the trace's own indented lines have five)
// joined to the one before.
std::vector<std::string> Unwrapped(const std::vector<std::string>& rows)
{
    std::vector<std::string> lines;
    for (const std::string& row : rows) {
        if (row.starts_with("    ") && row.size() > 4 && row[4] != ' ' && !lines.empty())
            lines.back() += " " + row.substr(4);
        else
            lines.push_back(row);
    }
    return lines;
}

void SetGames(TForm1& form, const QString& typed)
{
    form.SpinEdit1->setFocus();
    form.SpinEdit1->selectAll();
    QTest::keyClick(form.SpinEdit1, Qt::Key_Delete);
    QTest::keyClicks(form.SpinEdit1, typed);
}

TEST_F(WindowBatchTest, ClickPlaysTheBatchAndShowsTraceSummaryCaptionAndProgress)
{
    ShowAndActivate();
    SetGames(*form, QStringLiteral("3"));
    ClickAndWaitForBatch();

    EXPECT_EQ(form->GameCount, 3);
    EXPECT_EQ(form->Label5->text(), QStringLiteral("Partie 3/3"));
    EXPECT_EQ(form->Label5->size(), form->Label5->sizeHint());
    EXPECT_EQ(form->progressControl->minimum(), 0);
    EXPECT_EQ(form->progressControl->maximum(), 3);
    EXPECT_EQ(form->progressControl->value(), 3);

    const std::vector<std::string> lines = LogLines();
    const std::vector<std::size_t> won = RowsStartingWith(lines, "Won ");
    ASSERT_EQ(won.size(), 1u);
    const std::size_t summary = won.front();
    EXPECT_NE(lines[summary].find(" games out of 3 ("), std::string::npos) << lines[summary];
    ASSERT_GE(summary, 2u) << "the solver's trace comes before the summary";
    EXPECT_EQ(lines[summary - 1], "") << "the summary starts with an empty line";
    EXPECT_FALSE(RowsStartingWith(lines, "Creating new 9 x 9 board").empty()) << "a beginner board was played";
    ASSERT_LT(summary + 1, lines.size());
    EXPECT_TRUE(lines[summary + 1].starts_with("Took "));
    EXPECT_NE(lines[summary + 1].find(" to play 3 games"), std::string::npos);

    // The newest line is the selected one.
    EXPECT_EQ(form->log->currentRow(), form->log->count() - 1);
}

TEST_F(WindowBatchTest, SecondClickAppendsANewTraceAndSummaryBelowTheFirst)
{
    ShowAndActivate();
    SetGames(*form, QStringLiteral("2"));
    ClickAndWaitForBatch();
    const std::vector<std::string> first = LogLines();

    form->RGNiveau->button(1)->click(); // the second batch at the intermediate level
    ClickAndWaitForBatch();
    const std::vector<std::string> both = LogLines();

    ASSERT_GT(both.size(), first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), both.begin())) << "the first batch's lines stay as they were";
    const std::vector<std::size_t> summaries = RowsStartingWith(both, "Won ");
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_LT(summaries[0], first.size());
    const std::vector<std::size_t> boards = RowsStartingWith(both, "Creating new 16 x 16 board");
    ASSERT_FALSE(boards.empty()) << "the second batch played at the level chosen for it";
    EXPECT_GT(boards.front(), summaries[0]);
    EXPECT_EQ(form->Label5->text(), QStringLiteral("Partie 2/2"));
    EXPECT_EQ(form->progressControl->value(), 2);
}

TEST_F(WindowBatchTest, TypedTwoThousandBecomesOneThousandGames)
{
    ShowAndActivate();
    SetGames(*form, QStringLiteral("2000"));
    ASSERT_EQ(form->SpinEdit1->text(), QStringLiteral("2000"));
    ClickAndWaitForBatch();

    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("1000"));
    EXPECT_EQ(form->SpinEdit1->value(), 1000);
    EXPECT_EQ(form->GameCount, 1000);
    EXPECT_EQ(form->Label5->text(), QStringLiteral("Partie 1000/1000"));
    EXPECT_EQ(form->progressControl->maximum(), 1000);
    EXPECT_EQ(form->progressControl->value(), 1000);
    const std::vector<std::string> lines = LogLines();
    const std::vector<std::size_t> summary = RowsStartingWith(lines, "Won ");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_NE(lines[summary.front()].find(" games out of 1000 ("), std::string::npos);
}

// The batch plays on its own thread; the sim's clock holds it at a turn of
// its first game until the test lets it go, so what the window does during
// a batch is looked at without a race.
class HeldBatch {
public:
    explicit HeldBatch(SimDesktop& desktop)
    {
        desktop.At(500, [this] {
            std::unique_lock<std::mutex> lock(mutex_);
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        });
    }
    ~HeldBatch() { Release(); }
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [this] { return held_; });
    }
    void Release()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
};

// "Jouer !" returns at once; while the game plays, the window handles its
// events (a queued one within a generous bound, where a window that plays
// on its own thread would take the whole batch), a second "Jouer !" starts
// nothing, and Esc stops the batch at its next turn with the stop line and
// the summary of the batch, the window staying open.
TEST_F(WindowBatchTest, DuringABatchTheWindowAnswersIgnoresJouerAndStopsOnEsc)
{
    ShowAndActivate();
    form->RGNiveau->button(2)->click();
    SetGames(*form, QStringLiteral("1000"));
    HeldBatch held(desktop);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    ASSERT_TRUE(form->BatchRunning()) << "the click returned while the batch plays";
    ASSERT_TRUE(held.WaitUntilHeld());

    bool handled = false;
    QMetaObject::invokeMethod(
        form.get(), [&handled] { handled = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&] { return handled; }, 2000)) << "the window did not handle a queued event";
    QTest::qWait(50); // the first game's trace reaches the log meanwhile
    EXPECT_GT(form->log->count(), 0) << "the log shows the batch's trace while it plays";

    SetGames(*form, QStringLiteral("7"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(form->GameCount, 1000) << "a second batch was started";
    QTest::keyClick(form.get(), Qt::Key_Escape);
    held.Release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->BatchRunning(); }, 60000));

    EXPECT_TRUE(form->isVisible());
    const std::vector<std::string> lines = LogLines();
    const std::vector<std::size_t> stops = RowsStartingWith(lines, "Stopped by request: the batch stops after ");
    ASSERT_EQ(stops.size(), 1u);
    const std::string& stop = lines[stops.front()];
    const int played = std::stoi(stop.substr(std::string("Stopped by request: the batch stops after ").size()));
    EXPECT_TRUE(stop.ends_with(" of 1000 games.")) << stop;
    EXPECT_LT(played, 1000);
    const std::vector<std::size_t> summaries = RowsStartingWith(lines, "Won ");
    ASSERT_EQ(summaries.size(), 1u) << "one batch, one summary";
    EXPECT_EQ(summaries.front(), stops.front() + 2);
    // The summary is that of the games played, then says how many of the
    // batch those were.
    EXPECT_NE(lines[summaries.front()].find(" games out of " + std::to_string(played) + " ("), std::string::npos)
        << lines[summaries.front()];
    EXPECT_EQ(lines.back(), "Played " + std::to_string(played) + " of the 1000 games asked for.");
    EXPECT_EQ(form->progressControl->value(), played);
    EXPECT_EQ(form->GameCount, 1000);

    // The window takes "Jouer !" again once the batch is over.
    ClickAndWaitForBatch();
    EXPECT_EQ(form->GameCount, 7);
    EXPECT_EQ(RowsStartingWith(LogLines(), "Won ").size(), 2u);
}

// Another batch plays on the display (here a claim of the sim desktop's one
// player): "Jouer !" starts no batch of this window, the log says why, and
// the window stays and plays once the other batch is over.
TEST_F(WindowBatchTest, WhileAnotherBatchPlaysOnTheDisplayJouerSaysSoInTheLogAndPlaysNothing)
{
    ShowAndActivate();
    SetGames(*form, QStringLiteral("2"));
    ASSERT_TRUE(desktop.ClaimPlayer());
    ClickAndWaitForBatch();

    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Unwrapped(LogLines()),
              (std::vector<std::string>{BatchHeadline(2, 0, BatchEngine::Classic),
                                        "Another batch is already playing on this display: this one does not start."}));
    EXPECT_EQ(form->progressControl->value(), 0);

    desktop.ReleasePlayer();
    ClickAndWaitForBatch();
    EXPECT_EQ(RowsStartingWith(LogLines(), "Won ").size(), 1u);
    EXPECT_EQ(form->progressControl->value(), 2);
}

// Closing the window during a batch stops the batch at its next turn; the
// window is gone and the batch's thread with it, so the program can end.
TEST_F(WindowBatchTest, ClosingTheWindowDuringABatchStopsIt)
{
    ShowAndActivate();
    SetGames(*form, QStringLiteral("1000"));
    HeldBatch held(desktop);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    ASSERT_TRUE(held.WaitUntilHeld());
    // Let go shortly after the close begins: the close waits for the turn.
    std::thread release([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held.Release();
    });
    EXPECT_TRUE(form->close());
    release.join();
    EXPECT_FALSE(form->isVisible());
    // What the batch wrote last, once its reports are taken: the stop line
    // and the summary, not a thousand games.
    QTest::qWait(50);
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(RowsStartingWith(lines, "Stopped by request: the batch stops after ").size(), 1u);
    EXPECT_EQ(RowsStartingWith(lines, "Won ").size(), 1u);
}

// "Reset des scores", "Mode Triche", the check box and the edit field are
// shown only: using them starts nothing and changes nothing the program
// shows or reads.
TEST_F(WindowBatchTest, ControlsShownOnlyChangeNothing)
{
    ShowAndActivate();
    const QString caption = form->Label5->text();
    const int progress = form->progressControl->value();
    const int progressMaximum = form->progressControl->maximum();

    QTest::mouseClick(form->Button2, Qt::LeftButton);
    form->RadioGroup1->button(1)->click();
    form->RadioGroup1->button(0)->click();
    QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
    form->Edit1->setFocus();
    form->Edit1->selectAll();
    QTest::keyClicks(form->Edit1, QStringLiteral("Camille"));
    QTest::keyClick(form->Edit1, Qt::Key_Return);

    ASSERT_TRUE(form->CheckBox1->isChecked()) << "the clicks reached the controls";
    ASSERT_EQ(form->RadioGroup1->itemIndex(), 0);
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("Camille"));
    EXPECT_EQ(form->log->count(), 0);
    EXPECT_EQ(form->Label5->text(), caption);
    EXPECT_EQ(form->progressControl->value(), progress);
    EXPECT_EQ(form->progressControl->maximum(), progressMaximum);
    EXPECT_EQ(form->GameCount, 0);
    EXPECT_EQ(form->SpinEdit1->value(), 100);
    EXPECT_EQ(form->RGNiveau->itemIndex(), 0);
    EXPECT_TRUE(desktop.OpenWindows().empty()) << "no game was started";
    EXPECT_EQ(desktop.PixelReads(), 0u);
}

// The change is announced to the application or to the window itself.
TEST_F(WindowBatchTest, LocaleChangeRereadsTheDecimalSeparator)
{
    for (QObject* receiver : {static_cast<QObject*>(QCoreApplication::instance()), static_cast<QObject*>(form.get())}) {
        SetLogDecimalSeparator('#');
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(receiver, &change);
        EXPECT_EQ(LogDecimalSeparator(), QLocale::system().decimalPoint().at(0).toLatin1())
            << receiver->metaObject()->className();
    }
}

TEST_F(WindowBatchTest, TheWindowSetsTheDecimalSeparatorAtStart)
{
    SetLogDecimalSeparator('#');
    TForm1 another(desktop);
    EXPECT_EQ(LogDecimalSeparator(), QLocale::system().decimalPoint().at(0).toLatin1());
}

TEST_F(AddLogTest, EmptyTextAddsAnEmptySelectedLine)
{
    EXPECT_EQ(form->AddLog(""), 0);
    ASSERT_EQ(form->log->count(), 1);
    EXPECT_EQ(form->log->text(0), QString());
    EXPECT_EQ(form->log->currentRow(), 0);
}

TEST_F(AddLogTest, EachLineGoesToTheEndSelectedAndInView)
{
    ShowAndActivate();
    for (int i = 0; i < 300; ++i) {
        const std::string text = "line " + std::to_string(i);
        ASSERT_EQ(form->AddLog(text), i);
        ASSERT_EQ(form->log->count(), i + 1);
        EXPECT_EQ(form->log->text(i).toStdString(), text);
        EXPECT_EQ(form->log->currentRow(), i);
        const QRect shown = form->log->lineRect(i);
        EXPECT_TRUE(form->log->viewport()->rect().contains(shown)) << i;
    }
    EXPECT_GT(form->log->verticalScrollBar()->value(), 0);
}

TEST_F(AddLogTest, LinesAreWindows1252Text)
{
    form->AddLog("D\xE9mineur 0,5 \x80");
    EXPECT_EQ(form->log->text(0), QString::fromUtf8("Démineur 0,5 €"));
}

TEST_F(AddLogTest, WithoutTheLogListBoxNothingIsAdded)
{
    form->AddLog("before");
    delete form->log.data();
    ASSERT_TRUE(form->log.isNull());
    EXPECT_EQ(form->AddLog("after"), -1);
}

// The engine is chosen on the form: the check box beside the level sets
// the engine of the next batch, and the batch's first line names it. The
// strong engine names its opening corner; the classic one never does.
TEST_F(WindowBatchTest, TheEngineCheckBoxChoosesTheEngineOfTheNextBatch)
{
    ShowAndActivate();
    SetGames(*form, QStringLiteral("2"));
    EXPECT_FALSE(form->CheckBox2->isChecked()) << "the classic engine by default";
    EXPECT_EQ(form->Engine(), BatchEngine::Classic);
    ClickAndWaitForBatch();

    QTest::mouseClick(form->CheckBox2, Qt::LeftButton, {},
                      QPoint(4, form->CheckBox2->height() / 2)); // on the box itself
    EXPECT_TRUE(form->CheckBox2->isChecked());
    EXPECT_EQ(form->Engine(), BatchEngine::Strong);
    ClickAndWaitForBatch();

    const std::vector<std::string> lines = LogLines();
    const std::vector<std::size_t> classic = RowsStartingWith(lines, BatchHeadline(2, 0, BatchEngine::Classic));
    const std::vector<std::size_t> strong = RowsStartingWith(lines, BatchHeadline(2, 0, BatchEngine::Strong));
    ASSERT_EQ(classic, std::vector<std::size_t>{0}) << "the first batch begins the log";
    ASSERT_EQ(strong.size(), 1u);
    EXPECT_TRUE(RowsStartingWith(lines, "First move: ", 0).size() > 0);
    EXPECT_LT(strong.front(), RowsStartingWith(lines, "First move: ").front())
        << "only the second batch played with the strong engine";
    EXPECT_EQ(RowsStartingWith(lines, "Won ", strong.front()).size(), 1u);
}

// The command line's --engine sets the same check box, and that choice
// plays.
TEST(WindowEngineTest, TheCommandLineSetsTheControl)
{
    QtTestApp();
    struct Case {
        std::vector<std::string> args;
        bool checked;
    };
    const Case cases[] = {
        {{}, false},
        {{"--engine", "classic"}, false},
        {{"--engine", "strong"}, true},
        {{"--engine=strong"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("no argument") : c.args.back());
        const WindowOptions options = ParseWindowOptions(c.args, HelpSystem::Linux);
        ASSERT_TRUE(options.error.empty()) << options.error;
        SimDesktop desktop;
        TForm1 form(desktop, options.engine);
        EXPECT_EQ(form.CheckBox2->isChecked(), c.checked);
        EXPECT_EQ(form.Engine(), c.checked ? BatchEngine::Strong : BatchEngine::Classic);
    }
}

// Batch after batch: each begins with its line, and the lines the log keeps
// (the first line, the summary) show whole in the box, wrapped where they
// are wider; the lines of play keep their one row.
TEST_F(WindowBatchTest, EachBatchBeginsWithItsLineAndItsSummaryShowsWhole)
{
    ShowAndActivate();
    SetGames(*form, QStringLiteral("2"));
    form->RGNiveau->button(2)->click();
    ClickAndWaitForBatch();
    ClickAndWaitForBatch();

    const std::vector<std::string> lines = LogLines();
    const std::string headline = BatchHeadline(2, 2, BatchEngine::Classic);
    const std::vector<std::size_t> batches = RowsStartingWith(lines, headline);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0], 0u);
    const std::vector<std::size_t> summaries = RowsStartingWith(lines, "Won ");
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_LT(summaries[0], batches[1]);
    for (const std::size_t first : {batches[0], summaries[0], summaries[1]}) {
        // The kept rows: the first line, or the summary to its batch's end.
        const std::size_t last = first == batches[0] ? first : (first == summaries[0] ? batches[1] : lines.size()) - 1;
        for (std::size_t row = first; row <= last; ++row)
            EXPECT_TRUE(form->log->showsWhole(form->log->text(static_cast<int>(row)))) << lines[row];
    }
    const std::vector<std::string> whole = Unwrapped(lines);
    EXPECT_EQ(RowsStartingWith(whole, "Took ").size(), 2u);
    for (const std::size_t took : RowsStartingWith(whole, "Took "))
        EXPECT_NE(whole[took].find(" games/second = "), std::string::npos) << whole[took];
}

} // namespace
