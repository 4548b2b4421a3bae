// SPDX-License-Identifier: MIT
// The coach on a real X server, beside winmine.exe: a game played by the
// test's own clicks ends exactly as the same clicks end it without the
// coach (the game's state after each click compared), the keyboard focus
// and the stacking order stay as they were while the coach looks, and the
// coach's chances are the engine's for each position it shows.
#include <gtest/gtest.h> // before any X11 header, whose None and Status are macros

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "app/game_coach.h"
#include "core/codes.h"
#include "interactor/quiet_reading.h"
#include "platform/win_values.h"
#include "screen/game_screen.h"
#include "strong/strong_engine.h"
#include "strong/strong_turns.h"
#include "support/x11_game_test.h"

namespace {

using namespace std::chrono_literals;

// Beginner squares, clicked in this order: the corner first, then across
// the board; some land on numbers already shown, one may end the game.
const std::vector<std::pair<int, int>> kClicks = {{8, 8}, {0, 0}, {4, 4}, {2, 6}, {6, 2},
                                                  {0, 8}, {8, 0}, {4, 0}, {7, 5}};

struct Shown {
    std::vector<QuietReading> states; // after each click
};

// What the X server says of the focus and of the stacking of the shown
// top-level windows, bottom to top (a desktop connection keeps an unmapped
// window of its own for replies: it shows nowhere).
struct Desk {
    Window focus = None;
    std::vector<Window> stacking;
    friend bool operator==(const Desk&, const Desk&) = default;
};

Desk DeskOf(Display* display)
{
    Desk desk;
    int revert = 0;
    XGetInputFocus(display, &desk.focus, &revert);
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                desk.stacking.push_back(children[i]);
        }
        XFree(children);
    }
    return desk;
}

std::unique_ptr<Desktop> CoachDesktop()
{
    return OpenTestDesktop();
}

BoardSnapshot SnapshotOf(const QuietReading& r)
{
    return {r.squares, static_cast<std::uint8_t>(r.width), static_cast<std::uint8_t>(r.height),
            static_cast<std::int16_t>(r.minesLeft),
            static_cast<std::int32_t>(std::count(r.squares.begin(), r.squares.end(), MSI_BLANK))};
}

// Two coaches, classic and strong, looking at the game on a thread and a
// desktop connection of their own, as fast as they can.
class Coaches {
public:
    Coaches()
    {
        thread_ = std::thread([this] {
            GameCoach classic(CoachDesktop, BatchEngine::Classic);
            GameCoach strong(CoachDesktop, BatchEngine::Strong);
            while (!stop_) {
                const GameCoach::Look a = classic.Poll();
                const GameCoach::Look b = strong.Poll();
                const std::lock_guard<std::mutex> lock(mutex_);
                ++looks_;
                if (a.kind == GameCoach::Look::Kind::Turn) classic_ = a.turn;
                if (b.kind == GameCoach::Look::Kind::Turn) strong_ = b.turn;
                if (a.kind == GameCoach::Look::Kind::Unreadable) status_ = a.status;
            }
        });
    }
    ~Coaches()
    {
        stop_ = true;
        thread_.join();
    }
    // Waits until both coaches show the board of reading; false after the bound.
    bool WaitFor(const QuietReading& reading, PlayerTurn& classic, PlayerTurn& strong)
    {
        return WaitUntil(
            5s,
            [&] {
                const std::lock_guard<std::mutex> lock(mutex_);
                classic = classic_;
                strong = strong_;
                return classic.squares == reading.squares && strong.squares == reading.squares &&
                       classic.minesLeft == reading.minesLeft;
            },
            2ms);
    }
    std::uint64_t Looks()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return looks_;
    }

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    PlayerTurn classic_; // under mutex_
    PlayerTurn strong_;  // under mutex_
    std::string status_; // under mutex_
    std::uint64_t looks_ = 0;
};

class CoachOnX11 : public X11GameTest {
protected:
    // The game after the click: read by the test after a repaint of its
    // own, the same way in both runs.
    QuietReading StateAfterClick(int x, int y)
    {
        const std::intptr_t at = MAKELPARAM(layout::SquareCentreX(x), layout::SquareCentreY(y));
        EXPECT_TRUE(desktop_->SendNotifyMessageA(window_, WM_LBUTTONDOWN, 0, at));
        EXPECT_TRUE(desktop_->SendNotifyMessageA(window_, WM_LBUTTONUP, 0, at));
        EXPECT_TRUE(Repaint(*desktop_, window_)); // answered after the clicks are handled
        return ReadGameQuietly(*desktop_, window_);
    }

    void EndGame()
    {
        game_.reset();
        ASSERT_TRUE(WaitUntil(
            5s, [&] { return FindGameQuietly(*desktop_) == 0; }, 10ms));
    }
};

TEST_F(CoachOnX11, TheGameEndsAsWithoutTheCoachAndItsChancesAreTheEngines)
{
    // Without the coach.
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "36", "--level", "beginner"}));
    std::vector<QuietReading> alone;
    for (const auto& [x, y] : kClicks) alone.push_back(StateAfterClick(x, y));
    ASSERT_NO_FATAL_FAILURE(EndGame());

    // The same game and clicks with the coaches looking all the while.
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "36", "--level", "beginner"}));
    ASSERT_TRUE(WaitUntil(
        5s, [&] { return ReadGameQuietly(*desktop_, window_).status == QuietStatus::Read; }, 10ms));
    // The person's other window, beside the game and above it, with the
    // keyboard: a coach that raised or focused the game would change both.
    int left = 0;
    int top = 0;
    display_.ScreenPosition(window_, left, top);
    const Window other =
        display_.CreateWindow(DefaultRootWindow(display_.get()), left + 400, top, 200, 100, "other", true);
    XRaiseWindow(display_.get(), other);
    XSetInputFocus(display_.get(), other, RevertToParent, CurrentTime);
    XSync(display_.get(), False);
    const Desk before = DeskOf(display_.get());
    ASSERT_EQ(before.focus, other);
    ASSERT_EQ(before.stacking.back(), other);
    Coaches coaches;
    ASSERT_TRUE(WaitUntil(
        5s, [&] { return coaches.Looks() > 20; }, 2ms));
    for (std::size_t i = 0; i < kClicks.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "click " << i + 1);
        const QuietReading state = StateAfterClick(kClicks[i].first, kClicks[i].second);
        ASSERT_EQ(state.status, QuietStatus::Read);
        EXPECT_EQ(state, alone[i]) << "the game's state differs from the one without the coach";

        PlayerTurn classic;
        PlayerTurn strong;
        ASSERT_TRUE(coaches.WaitFor(state, classic, strong)) << "the coaches did not show the position";
        const BoardSnapshot board = SnapshotOf(state);
        EXPECT_EQ(classic.chance, ClassicPickEstimates(board));
        StrongEngine engine;
        EXPECT_EQ(strong.chance, engine.Analyse(StrongBoardOf(board)).mine);
        const std::uint64_t looked = coaches.Looks();
        ASSERT_TRUE(WaitUntil(
            5s, [&] { return coaches.Looks() > looked + 5; }, 2ms));
        EXPECT_EQ(DeskOf(display_.get()), before) << "the focus or the stacking changed";
    }
    EXPECT_NE(alone.back().squares, alone.front().squares) << "the clicks played the game";
    display_.Destroy(other);
}

TEST_F(CoachOnX11, SaysWhenItCannotReadTheGame)
{
    GameCoach coach(CoachDesktop, BatchEngine::Classic);
    GameCoach::Look look = coach.Poll();
    EXPECT_EQ(look.kind, GameCoach::Look::Kind::Unreadable);
    EXPECT_EQ(look.status, GameCoach::StatusOf({}));

    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "5", "--level", "beginner"}));
    ASSERT_TRUE(WaitUntil(
        5s, [&] { return coach.Poll().kind == GameCoach::Look::Kind::Turn; }, 10ms));

    // A window of the test's over the board: covered, said once.
    int left = 0;
    int top = 0;
    display_.ScreenPosition(window_, left, top);
    const Window cover = display_.CreateWindow(DefaultRootWindow(display_.get()), left + layout::SquareLeft(2),
                                               top + layout::SquareTop(2), 60, 60, "cover", true);
    XRaiseWindow(display_.get(), cover);
    XSync(display_.get(), False);
    ASSERT_TRUE(WaitUntil(
        5s,
        [&] {
            look = coach.Poll();
            return look.kind == GameCoach::Look::Kind::Unreadable;
        },
        10ms));
    QuietReading covered;
    covered.status = QuietStatus::Covered;
    EXPECT_EQ(look.status, GameCoach::StatusOf(covered));
    EXPECT_EQ(coach.Poll().kind, GameCoach::Look::Kind::Unchanged) << "a status is said once";
    display_.Destroy(cover);
    XSync(display_.get(), False);
    EXPECT_TRUE(WaitUntil(
        5s, [&] { return coach.Poll().kind == GameCoach::Look::Kind::Turn; }, 10ms))
        << "uncovered, the game reads again";
}

} // namespace
