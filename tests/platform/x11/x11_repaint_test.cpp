// SPDX-License-Identifier: MIT
// The synchronous repaint: it waits for the game's answer to its own
// request, and gives up on a game that is stopped or gone.
#include <gtest/gtest.h> // before any X11 header, whose None and Bool are macros

#include <signal.h>

#include <chrono>
#include <thread>

#include <X11/Xlib.h>

#include "game/winmine_game.h"
#include "platform/win_values.h"
#include "support/wait.h"
#include "support/x11_game_test.h"

namespace {

class X11Repaint : public X11GameTest {
protected:
    void Click(int x, int y)
    {
        ASSERT_TRUE(desktop_->SendNotifyMessageA(window_, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y)));
        ASSERT_TRUE(desktop_->SendNotifyMessageA(window_, WM_LBUTTONUP, 0, MAKELPARAM(x, y)));
    }
    // Input that changes nothing (a click on the frame), after which the
    // desktop must ask the game again before a reading.
    void ClickFrame() { Click(kFrameX, kFrameY); }

    // The board's top-left pixel, read as the player reads a square.
    ColorRef BoardOriginPixel()
    {
        const DcHandle dc = desktop_->GetDC(window_);
        const ColorRef colour = desktop_->GetPixel(dc, 12, 55);
        desktop_->ReleaseDC(window_, dc);
        return colour;
    }

    static constexpr int kFrameX = 4;
    static constexpr int kFrameY = 4;
};

TEST_F(X11Repaint, GivesUpOnAStoppedGameAndThenWaitsForItsOwnAnswerOnly)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "21", "--level", "beginner", "--title", "Stopped test"}));
    ASSERT_TRUE(Repaint(*desktop_, window_));

    game_->Signal(SIGSTOP);
    ClickFrame();
    EXPECT_FALSE(Repaint(*desktop_, window_));
    game_->Signal(SIGCONT);
    // Past the timeout the desktop asks a game that left a request
    // unanswered again (before that it fails at once, see below).
    std::this_thread::sleep_for(std::chrono::milliseconds(X11Desktop::kRepaintTimeoutMs + 100));

    // The late answer to the request above must not end the wait for the
    // next one, which the game handles after the click.
    Click(20, 63);
    ASSERT_TRUE(Repaint(*desktop_, window_));
    WinmineGame model(GameLevel::Beginner, 21);
    model.OnMouseButton(MouseButton::Left, true, 20, 63);
    model.OnMouseButton(MouseButton::Left, false, 20, 63);
    ExpectShowsModel(*desktop_, window_, model);
}

// While a game leaves a request unanswered, its window shows a state that
// may be old: its pixels read CLR_INVALID, as a covered window's do, and
// reads do not each wait the whole timeout. Once the game answers again,
// it is read as before.
TEST_F(X11Repaint, AStoppedGameReadsInvalidUntilItAnswersAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "4", "--level", "beginner", "--title", "Paused test"}));
    ASSERT_TRUE(Repaint(*desktop_, window_));
    const auto pixel = [&] { return BoardOriginPixel(); };
    const ColorRef before = pixel();
    ASSERT_NE(before, CLR_INVALID);

    game_->Signal(SIGSTOP);
    // Nothing has changed since the last handshake: the window shows the
    // game as it is, and is read without asking the stopped game.
    EXPECT_TRUE(Repaint(*desktop_, window_));
    EXPECT_EQ(pixel(), before);
    // After input, the game must be asked; it does not answer.
    ClickFrame();
    EXPECT_FALSE(Repaint(*desktop_, window_));
    EXPECT_EQ(pixel(), CLR_INVALID);
    EXPECT_FALSE(Repaint(*desktop_, window_));
    EXPECT_EQ(pixel(), CLR_INVALID);

    game_->Signal(SIGCONT);
    ASSERT_TRUE(WaitUntil(
        std::chrono::seconds(5), [&] { return Repaint(*desktop_, window_) != 0; }, std::chrono::milliseconds(100)));
    EXPECT_EQ(pixel(), before);
}

// A game too slow to answer within the timeout (a loaded machine) answers
// later. When more input went out after the request that answer was for,
// the game painted before it handled that input: the answer must not make
// the window count as up to date, or the next reading would be served
// without asking the game, from pixels older than the clicks it follows
// (a turn that sees nothing of its clicks).
TEST_F(X11Repaint, ALateAnswerDoesNotMakeTheWindowUpToDateAfterLaterInput)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "8", "--level", "beginner", "--title", "Late test"}));
    ASSERT_TRUE(Repaint(*desktop_, window_));
    const auto pixel = [&] { return BoardOriginPixel(); };

    game_->Signal(SIGSTOP);
    ClickFrame();
    EXPECT_FALSE(Repaint(*desktop_, window_)); // gives up: the request stays unanswered
    ClickFrame();                              // input after that request
    game_->Signal(SIGCONT);
    // The late answer arrives: the window reads again.
    ASSERT_TRUE(WaitUntil(
        std::chrono::seconds(5), [&] { return pixel() != CLR_INVALID; }, std::chrono::milliseconds(20)));

    const X11Desktop::Counters before = desktop_->counters();
    EXPECT_TRUE(Repaint(*desktop_, window_));
    EXPECT_EQ(desktop_->counters().repaintHandshakes, before.repaintHandshakes + 1)
        << "the reading after the later input asks the game";
    EXPECT_EQ(desktop_->counters().repaintsSkipped, before.repaintsSkipped);
}

TEST_F(X11Repaint, FailsForAGameThatWasKilled)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--level", "beginner", "--title", "Killed test"}));
    ASSERT_TRUE(Repaint(*desktop_, window_));
    game_->Signal(SIGKILL);
    // Sent before or after the server noticed the end of the game.
    desktop_->SendNotifyMessageA(window_, WM_LBUTTONDOWN, 0, MAKELPARAM(kFrameX, kFrameY));
    EXPECT_FALSE(Repaint(*desktop_, window_));
    EXPECT_FALSE(Repaint(*desktop_, window_));
}

TEST_F(X11Repaint, FailsForAGameStoppedForGoodAndThenKilled)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--level", "beginner", "--title", "Stopped then killed"}));
    game_->Signal(SIGSTOP);
    EXPECT_FALSE(Repaint(*desktop_, window_));
    game_->Signal(SIGKILL);
    EXPECT_FALSE(Repaint(*desktop_, window_));
}

TEST_F(X11Repaint, AWindowWithoutTheProtocolIsOnlySyncedAndAMissingOneFails)
{
    ASSERT_TRUE(desktop_);
    const Window plain = display_.CreateWindow(display_.root(), 0, 0, 30, 30, "Plain", true);
    EXPECT_TRUE(desktop_->InvalidateRect(plain, nullptr, 0));
    EXPECT_TRUE(desktop_->UpdateWindow(plain));
    display_.Destroy(plain);
    EXPECT_EQ(Eventually([&] { return desktop_->InvalidateRect(plain, nullptr, 0); }, WinBool{0}), 0);
    EXPECT_FALSE(desktop_->UpdateWindow(plain));
    EXPECT_FALSE(desktop_->UpdateWindow(0));
}

TEST_F(X11Repaint, AWindowThatTakesUpTheProtocolLaterGetsRequests)
{
    // The protocol property is followed through property events: a window
    // that announces it after our first look is asked to repaint from then on.
    ASSERT_TRUE(desktop_);
    const Window window = display_.CreateWindow(display_.root(), 0, 0, 30, 30, "Late", true);
    EXPECT_TRUE(desktop_->InvalidateRect(window, nullptr, 0));
    EXPECT_TRUE(desktop_->UpdateWindow(window)); // synced only

    const long version = 1;
    XChangeProperty(display_.get(), window, XInternAtom(display_.get(), "_DEMINEUR_PROTOCOL", False),
                    XInternAtom(display_.get(), "CARDINAL", False), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    XSync(display_.get(), False);
    // Nobody answers for this window: once the desktop has seen the
    // property change, the wait ends without an answer.
    EXPECT_EQ(Eventually(
                  [&] {
                      desktop_->InvalidateRect(window, nullptr, 0);
                      return desktop_->UpdateWindow(window);
                  },
                  WinBool{0}),
              0);
    display_.Destroy(window);
}

} // namespace
