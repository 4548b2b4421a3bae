// SPDX-License-Identifier: MIT
// The game window closes in the middle of a batch started from the window:
// the log says so, the summary is written, the click handler returns, and
// the next "Jouer !" starts the game again and plays a whole batch.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/tform1.h"
#include "form_fixture.h"
#include "platform/win_values.h"
#include "support/lines.h"
#include "support/sim_windows.h"

namespace {

// When the closing is armed (virtual time from the click) and whether the
// window then goes during the first game or after some games were played.
struct ClosingCase {
    const char* name;
    std::uint64_t armAtMs;
    bool duringFirstGame;
};

// Test listings name the case rather than dump its bytes.
void PrintTo(const ClosingCase& closing, std::ostream* out)
{
    *out << closing.name;
}

class GameWindowClosed : public FormFixture, public ::testing::WithParamInterface<ClosingCase> {};

constexpr int kGames = 5;
const std::string kStopPrefix = "The game window is gone: the batch stops after ";
const std::string kStopSuffix = " of 5 games.";

TEST_P(GameWindowClosed, LogSaysSoSummaryFollowsAndTheNextClickStartsTheGameAgain)
{
    ShowAndActivate();
    desktop.SetRecording(true); // the launches and the clicks are looked at
    form->SpinEdit1->setValue(kGames);
    // The game window closes on the third message after the arming: a
    // button press, in the middle of a game (two messages per click).
    desktop.At(GetParam().armAtMs, [this] { desktop.CloseAfterMessages(FindGameWindow(desktop), 3); });
    const QString captionBefore = form->Label5->text();

    ClickAndWaitForBatch();

    ASSERT_EQ(desktop.Launches().size(), 1u);
    EXPECT_EQ(FindGameWindow(desktop), 0) << "the game window was closed";
    const std::vector<std::string> first = LogLines();
    EXPECT_EQ(std::count(first.begin(), first.end(), "The game window is gone: this game is abandoned."), 1);
    const std::vector<std::size_t> stops = RowsStartingWith(first, kStopPrefix);
    ASSERT_EQ(stops.size(), 1u);
    const std::string& stop = first[stops.front()];
    ASSERT_TRUE(stop.ends_with(kStopSuffix)) << stop;
    const int played = std::stoi(stop.substr(kStopPrefix.size()));
    if (GetParam().duringFirstGame)
        EXPECT_EQ(played, 0) << stop;
    else
        EXPECT_GE(played, 1) << stop;
    EXPECT_LT(played, kGames) << stop;
    // The summary follows the stop and speaks of the games played, then of
    // the games asked for.
    ASSERT_GE(first.size(), stops.front() + 4);
    EXPECT_EQ(first[stops.front() + 1], "");
    EXPECT_TRUE(first[stops.front() + 2].starts_with("Won ")) << first[stops.front() + 2];
    EXPECT_NE(first[stops.front() + 2].find(" games out of " + std::to_string(played) + " ("), std::string::npos)
        << first[stops.front() + 2];
    EXPECT_TRUE(first[stops.front() + 3].starts_with("Took ")) << first[stops.front() + 3];
    EXPECT_EQ(first.back(), "Played " + std::to_string(played) + " of the 5 games asked for.");
    EXPECT_EQ(form->log->currentRow(), form->log->count() - 1);
    // The progress and the caption stand at the last game that ended.
    EXPECT_EQ(form->progressControl->maximum(), kGames);
    EXPECT_EQ(form->progressControl->value(), played);
    EXPECT_EQ(form->Label5->text(), played == 0 ? captionBefore : QStringLiteral("Partie %1/5").arg(played));

    // The window takes input again: a second click connects anew, starts the
    // game once more, and plays the whole batch in the new window.
    ASSERT_TRUE(form->Button1->isEnabled());
    ClickAndWaitForBatch();

    ASSERT_EQ(desktop.Launches().size(), 2u);
    EXPECT_EQ(desktop.Launches()[1].commandLine, "winmine.exe --level beginner"); // the level chosen
    EXPECT_TRUE(desktop.Launches()[1].started);
    const WndHandle again = FindGameWindow(desktop);
    ASSERT_NE(again, 0u);
    const auto clicksOnNewWindow =
        std::count_if(desktop.Messages().begin(), desktop.Messages().end(),
                      [&](const auto& m) { return m.window == again && m.message == WM_LBUTTONDOWN && m.delivered; });
    EXPECT_GT(clicksOnNewWindow, 0) << "the new game window was played";
    const std::vector<std::string> both = LogLines();
    ASSERT_GT(both.size(), first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), both.begin()));
    EXPECT_TRUE(RowsStartingWith(both, kStopPrefix, first.size()).empty()) << "the second batch ran to its end";
    EXPECT_TRUE(RowsStartingWith(both, "The game window is gone", first.size()).empty());
    EXPECT_EQ(RowsStartingWith(both, "Won ", first.size()).size(), 1u);
    EXPECT_EQ(form->Label5->text(), QStringLiteral("Partie 5/5"));
    EXPECT_EQ(form->progressControl->value(), kGames);
}

INSTANTIATE_TEST_SUITE_P(Moments, GameWindowClosed,
                         ::testing::Values(
                             // Armed at the first pause, while the batch connects: the menu
                             // command, the new game, then the first click's press.
                             ClosingCase{"DuringTheFirstGame", 1, true},
                             // Armed once a few games have been played (each costs about
                             // 20 ms of the virtual clock, in its pauses).
                             ClosingCase{"LaterInTheBatch", 150, false}),
                         [](const ::testing::TestParamInfo<ClosingCase>& info) { return info.param.name; });

} // namespace
