// SPDX-License-Identifier: MIT
// The desktop repaints only when the window may have changed and reads its
// pixels from one image per change. These tests check that no change is
// missed: input we sent is seen by the very next reading, and changes that
// nobody here caused (the game's timer, its own keys and face, another
// client moving or covering the window) are seen a moment later.
#include <gtest/gtest.h> // before any X11 header, whose None and Bool are macros

#include <signal.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "game/painter.h"
#include "game/winmine_game.h"
#include "platform/win_values.h"
#include "support/x11_game_test.h"

namespace {

class X11Changes : public X11GameTest {
protected:
    // Pixels of the client area that differ from what the model paints,
    // after a repaint, leaving out the timer (the game's own clock).
    int Mismatches(const WinmineGame& model)
    {
        Repaint(*desktop_, window_);
        PixelBuffer painted;
        model.Paint(painted);
        const PixelBuffer read = ReadClientArea(*desktop_, window_);
        if (read.width != painted.width || read.height != painted.height) return painted.width * painted.height;
        const int timerLeft = layout::TimerLeft(model.field().width());
        int mismatches = 0;
        for (int y = 0; y < painted.height; ++y)
            for (int x = 0; x < painted.width; ++x) {
                const bool onTimer = x >= timerLeft && x < timerLeft + 3 * layout::kDigitWidth &&
                                     y >= layout::kCounterTop && y < layout::kCounterTop + layout::kDigitHeight;
                if (!onTimer && read.At(x, y) != painted.At(x, y)) ++mismatches;
            }
        return mismatches;
    }

    // A button of the test's own connection, as a person's click.
    void ForeignClick(int x, int y)
    {
        for (const int type : {ButtonPress, ButtonRelease}) {
            XEvent event{};
            event.xbutton.type = type;
            event.xbutton.window = window_;
            event.xbutton.root = display_.root();
            event.xbutton.x = x;
            event.xbutton.y = y;
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            event.xbutton.same_screen = True;
            XSendEvent(display_.get(), window_, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                       &event);
        }
        XSync(display_.get(), False);
    }

    void ForeignKey(KeySym symbol)
    {
        XEvent event{};
        event.xkey.type = KeyPress;
        event.xkey.window = window_;
        event.xkey.root = display_.root();
        event.xkey.keycode = XKeysymToKeycode(display_.get(), symbol);
        event.xkey.same_screen = True;
        XSendEvent(display_.get(), window_, False, KeyPressMask, &event);
        XSync(display_.get(), False);
    }

    void Click(MouseButton button, int x, int y, WinmineGame& model)
    {
        const bool left = button == MouseButton::Left;
        ASSERT_TRUE(desktop_->SendNotifyMessageA(window_, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, 0, MAKELPARAM(x, y)));
        ASSERT_TRUE(desktop_->SendNotifyMessageA(window_, left ? WM_LBUTTONUP : WM_RBUTTONUP, 0, MAKELPARAM(x, y)));
        model.OnMouseButton(button, true, x, y);
        model.OnMouseButton(button, false, x, y);
    }

    ColorRef Read(int x, int y)
    {
        Repaint(*desktop_, window_);
        const DcHandle dc = desktop_->GetDC(window_);
        const ColorRef colour = desktop_->GetPixel(dc, x, y);
        desktop_->ReleaseDC(window_, dc);
        return colour;
    }
};

// The run without the Damage extension (DEMINEUR_TEST_DAMAGE=no, see
// CMakeLists.txt) tests what it says only on a server that lacks it.
TEST(X11Server, HasTheDamageExtensionWhereTheRunSaysSo)
{
    const char* expected = std::getenv("DEMINEUR_TEST_DAMAGE");
    if (expected == nullptr) GTEST_SKIP() << "DEMINEUR_TEST_DAMAGE is not set: any server will do";
    TestDisplay display;
    int opcode = 0;
    int event = 0;
    int error = 0;
    const bool present = XQueryExtension(display.get(), "DAMAGE", &opcode, &event, &error) == True;
    EXPECT_EQ(present, std::string(expected) == "yes");
}

TEST_F(X11Changes, AReadingRightAfterAClickShowsTheClickEveryTime)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "5", "--level", "beginner", "--title", "Click test"}));
    WinmineGame model(GameLevel::Beginner, 5);
    ASSERT_EQ(Mismatches(model), 0);
    // Flags set and taken away on every square of a row, then squares
    // uncovered: each reading follows the click before it at once.
    for (int column = 0; column < 9; ++column) {
        const int x = layout::SquareLeft(column) + 8;
        const int y = layout::SquareTop(4) + 8;
        for (int round = 0; round < 2; ++round) {
            ASSERT_NO_FATAL_FAILURE(Click(MouseButton::Right, x, y, model));
            ASSERT_EQ(Mismatches(model), 0) << "square " << column << ", round " << round;
        }
    }
    for (const auto& [column, row] : {std::pair{0, 0}, {8, 8}, {4, 0}}) {
        ASSERT_NO_FATAL_FAILURE(
            Click(MouseButton::Left, layout::SquareLeft(column) + 8, layout::SquareTop(row) + 8, model));
        ASSERT_EQ(Mismatches(model), 0) << "uncovered " << column << ", " << row;
    }
}

TEST_F(X11Changes, AnExpertSnapshotAfterAClickCostsOneHandshakeAndOneImage)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "9", "--level", "expert", "--title", "Snapshot test"}));
    ASSERT_TRUE(Repaint(*desktop_, window_));
    // A flag: input that changes the board and does not start the timer.
    WinmineGame model(GameLevel::Expert, 9);
    ASSERT_NO_FATAL_FAILURE(Click(MouseButton::Right, layout::SquareLeft(3) + 8, layout::SquareTop(2) + 8, model));

    const X11Desktop::Counters before = desktop_->counters();
    int flags = 0;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 30; ++column) {
            // The calls of one square reading, as the interactor makes them.
            desktop_->SetFocus(window_);
            WinRect rect{};
            desktop_->GetClientRect(window_, &rect);
            desktop_->InvalidateRect(window_, &rect, 0);
            desktop_->UpdateWindow(window_);
            const DcHandle dc = desktop_->GetDC(window_);
            // The flag's red, at the centre of a square.
            if (desktop_->GetPixel(dc, layout::SquareLeft(column) + 6, layout::SquareTop(row) + 6) == 0x0000FFu)
                ++flags;
            desktop_->ReleaseDC(window_, dc);
        }
    }
    const X11Desktop::Counters after = desktop_->counters();
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(after.repaintHandshakes - before.repaintHandshakes, 1u);
    EXPECT_EQ(after.imageReads - before.imageReads, 1u);
    EXPECT_EQ(after.repaintsSkipped - before.repaintsSkipped, 479u);
    EXPECT_EQ(Mismatches(model), 0);
}

TEST_F(X11Changes, TheTimerTickingIsSeen)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "5", "--level", "beginner", "--title", "Timer test"}));
    WinmineGame model(GameLevel::Beginner, 5);
    ASSERT_NO_FATAL_FAILURE(Click(MouseButton::Left, layout::SquareLeft(0) + 8, layout::SquareTop(0) + 8, model));
    // The last digit of the timer, read until it shows another second.
    const int x = layout::TimerLeft(9) + 2 * layout::kDigitWidth;
    const auto digit = [&] {
        std::vector<ColorRef> pixels;
        for (int y = layout::kCounterTop; y < layout::kCounterTop + layout::kDigitHeight; ++y)
            for (int dx = 0; dx < layout::kDigitWidth; ++dx) pixels.push_back(Read(x + dx, y));
        return pixels;
    };
    const std::vector<ColorRef> first = digit();
    std::vector<ColorRef> later = first;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (later == first && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        later = digit();
    }
    EXPECT_NE(later, first) << "the timer's last digit never changed in 5 s";
}

TEST_F(X11Changes, ANewGameFromTheGamesOwnKeyOrFaceIsSeen)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "5", "--level", "beginner", "--title", "New game test"}));
    WinmineGame model(GameLevel::Beginner, 5);
    ASSERT_NO_FATAL_FAILURE(Click(MouseButton::Left, layout::SquareLeft(0) + 8, layout::SquareTop(0) + 8, model));
    ASSERT_EQ(Mismatches(model), 0);
    const WinmineGame fresh(GameLevel::Beginner, 5); // every new game looks the same before its first click

    ForeignKey(XK_F2);
    EXPECT_EQ(Eventually([&] { return Mismatches(fresh); }, 0), 0) << "F2";

    ASSERT_NO_FATAL_FAILURE(Click(MouseButton::Left, layout::SquareLeft(8) + 8, layout::SquareTop(8) + 8, model));
    ASSERT_NE(Mismatches(fresh), 0);
    const int faceX = layout::FaceLeft(9) + layout::kFaceSize / 2;
    ForeignClick(faceX, layout::kFaceTop + layout::kFaceSize / 2);
    EXPECT_EQ(Eventually([&] { return Mismatches(fresh); }, 0), 0) << "face";

    // The level key: the game resizes its own window.
    ForeignKey(XK_3);
    const WinmineGame expert(GameLevel::Expert, 5);
    EXPECT_EQ(Eventually([&] { return Mismatches(expert); }, 0), 0) << "expert";
    WinRect rect{};
    ASSERT_TRUE(desktop_->GetClientRect(window_, &rect));
    EXPECT_EQ(rect.right, 500);
    EXPECT_EQ(rect.bottom, 319);
}

TEST_F(X11Changes, AWindowMovedCoveredAndRaisedOverIsSeen)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "5", "--level", "beginner", "--title", "Cover test"}));
    const WinmineGame model(GameLevel::Beginner, 5);
    ASSERT_EQ(Mismatches(model), 0);
    const int squareX = layout::SquareLeft(2) + 8; // a square under the cover below
    const int squareY = layout::SquareTop(2) + 8;
    const int freeX = layout::SquareLeft(7) + 8; // one beside it
    const ColorRef covered = Read(squareX, squareY);

    // Moved by another client, partly off the screen's left edge.
    XMoveWindow(display_.get(), window_, -60, 100);
    XSync(display_.get(), False);
    EXPECT_EQ(Eventually([&] { return Read(10, 60); }, CLR_INVALID), CLR_INVALID);
    EXPECT_EQ(Read(freeX, squareY), covered);
    XMoveWindow(display_.get(), window_, 0, 0);
    XSync(display_.get(), False);
    EXPECT_EQ(Eventually([&] { return Mismatches(model); }, 0), 0);

    // A window of another client below the game, then raised over part of
    // the board: the squares under it read CLR_INVALID, the rest read on.
    const Window cover =
        display_.CreateWindow(display_.root(), layout::SquareLeft(1), layout::SquareTop(1), 48, 48, "", false);
    XLowerWindow(display_.get(), cover);
    display_.MapAndWait(cover);
    EXPECT_EQ(Read(squareX, squareY), covered);
    XRaiseWindow(display_.get(), cover);
    XSync(display_.get(), False);
    EXPECT_EQ(Eventually([&] { return Read(squareX, squareY); }, CLR_INVALID), CLR_INVALID);
    EXPECT_EQ(Read(freeX, squareY), covered);

    // Uncovered: the game repaints the part it lost, and all of it reads.
    display_.Unmap(cover);
    EXPECT_EQ(Eventually([&] { return Mismatches(model); }, 0), 0);
    display_.Destroy(cover);
}

TEST_F(X11Changes, AStoppedGameIsReadInvalidOnceItMustBeAskedAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "5", "--level", "beginner", "--title", "Stop test"}));
    const WinmineGame model(GameLevel::Beginner, 5);
    ASSERT_EQ(Mismatches(model), 0);
    const int x = layout::SquareLeft(2) + 8;
    const int y = layout::SquareTop(2) + 8;
    const ColorRef square = Read(x, y);

    game_->Signal(SIGSTOP);
    // Nothing changed: the window shows the game as it is.
    EXPECT_EQ(Read(x, y), square);
    // Another window passes over it: the game must repaint, and cannot.
    const Window cover = display_.CreateWindow(display_.root(), 0, 0, 300, 300, "", true);
    display_.Unmap(cover);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Eventually([&] { return Read(x, y); }, CLR_INVALID), CLR_INVALID);
    // Within the repaint timeout (and the few milliseconds the change
    // takes to reach the desktop).
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(X11Desktop::kRepaintTimeoutMs + 2000));
    EXPECT_EQ(Read(x, y), CLR_INVALID);

    game_->Signal(SIGCONT);
    EXPECT_EQ(Eventually([&] { return Read(x, y); }, square), square);
    display_.Destroy(cover);
}

} // namespace
