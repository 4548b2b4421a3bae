// SPDX-License-Identifier: MIT
// Reading the game's pixels: exactly what it painted where the window
// shows, CLR_INVALID wherever it does not.
#include <gtest/gtest.h> // before any X11 header, whose None and Bool are macros

#include <signal.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>

#include "game/painter.h"
#include "game/winmine_game.h"
#include "platform/win_values.h"
#include "support/wait.h"
#include "support/x11_game_test.h"

namespace {

// What a new beginner game of this seed paints, as the game's own model
// paints it.
PixelBuffer PaintedBeginnerGame(std::uint64_t seed)
{
    const WinmineGame model(GameLevel::Beginner, seed);
    PixelBuffer painted;
    model.Paint(painted);
    return painted;
}

class X11Pixels : public X11GameTest {
protected:
    // Waits until the server has destroyed the window of an ended game.
    void WaitUntilGone(Window window)
    {
        WaitUntil(kPatience, [&] {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(display_.get(), window, &attributes) == 0;
        });
    }
};

TEST_F(X11Pixels, ReadBackExactlyWhatTheGamePainted)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "7", "--level", "beginner", "--title", "Pixel test"}));
    ASSERT_TRUE(Repaint(*desktop_, window_));
    const PixelBuffer read = ReadClientArea(*desktop_, window_);

    const PixelBuffer painted = PaintedBeginnerGame(7);
    ASSERT_EQ(read.width, painted.width);
    ASSERT_EQ(read.height, painted.height);
    int mismatches = 0;
    for (int y = 0; y < painted.height; ++y)
        for (int x = 0; x < painted.width; ++x)
            if (read.At(x, y) != painted.At(x, y) && mismatches++ < 5)
                ADD_FAILURE() << "at (" << x << ", " << y << "): read " << std::hex << read.At(x, y) << ", painted "
                              << painted.At(x, y);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(X11Pixels, PointsOutsideTheClientAreaAreInvalid)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--level", "beginner", "--title", "Outside test"}));
    ASSERT_TRUE(Repaint(*desktop_, window_));
    const DcHandle dc = desktop_->GetDC(window_);
    ASSERT_NE(dc, 0u);
    const int width = layout::ClientWidth(9);
    const int height = layout::ClientHeight(9);
    EXPECT_NE(desktop_->GetPixel(dc, width - 1, height - 1), CLR_INVALID);
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {width, 0}, {0, height}, {width + 500, height + 500}})
        EXPECT_EQ(desktop_->GetPixel(dc, x, y), CLR_INVALID) << x << "," << y;
    EXPECT_EQ(desktop_->ReleaseDC(window_, dc), 1);
    EXPECT_EQ(desktop_->GetPixel(dc, 0, 0), CLR_INVALID); // a released context reads nothing
    EXPECT_EQ(desktop_->ReleaseDC(window_, dc), 0);
}

// A window manager that makes every window fill the screen (matchbox)
// stretches the game's fixed-size window against its size hints; the game
// still draws only its own size, at the top left. Its client area is that
// size, and what lies beyond reads as outside.
TEST_F(X11Pixels, AWindowStretchedPastItsDeclaredSizeReadsAsThatSize)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "7", "--level", "beginner", "--title", "Stretch test"}));
    const int width = layout::ClientWidth(9);
    const int height = layout::ClientHeight(9);
    XResizeWindow(display_.get(), window_, 700, 600);
    XSync(display_.get(), False);
    ASSERT_TRUE(WaitUntil(kPatience, [&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display_.get(), window_, &attributes) != 0 && attributes.width == 700;
    }));
    ASSERT_TRUE(Repaint(*desktop_, window_));

    WinRect client{};
    ASSERT_TRUE(desktop_->GetClientRect(window_, &client));
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    const PixelBuffer read = ReadClientArea(*desktop_, window_);
    const PixelBuffer painted = PaintedBeginnerGame(7);
    ASSERT_EQ(read.width, painted.width);
    ASSERT_EQ(read.height, painted.height);
    EXPECT_TRUE(read.pixels == painted.pixels);
    const DcHandle dc = desktop_->GetDC(window_);
    for (const auto& [x, y] : {std::pair{width, 0}, {0, height}, {650, 550}})
        EXPECT_EQ(desktop_->GetPixel(dc, x, y), CLR_INVALID) << x << "," << y;
    desktop_->ReleaseDC(window_, dc);
}

// A compositor that tiles windows squeezes the game's fixed-size window into
// its tile: the game still draws its whole board, and the part beyond the
// window is cut off. The client area stays the game's, the cut-off points
// read as not on the screen, and the window's own rectangle tells the cut.
TEST_F(X11Pixels, AWindowSqueezedBelowItsDeclaredSizeKeepsThatSizeWithTheRestCutOff)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "7", "--level", "beginner", "--title", "Squeeze test"}));
    const int width = layout::ClientWidth(9);
    const int height = layout::ClientHeight(9);
    const int kept = 100; // narrower than the board (164)
    XResizeWindow(display_.get(), window_, kept, static_cast<unsigned>(height));
    XSync(display_.get(), False);
    ASSERT_TRUE(WaitUntil(kPatience, [&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display_.get(), window_, &attributes) != 0 && attributes.width == kept;
    }));
    ASSERT_TRUE(Repaint(*desktop_, window_));

    WinRect client{};
    ASSERT_TRUE(desktop_->GetClientRect(window_, &client));
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    WinRect onScreen{};
    ASSERT_TRUE(desktop_->GetWindowRect(window_, &onScreen));
    EXPECT_EQ(onScreen.right - onScreen.left, kept);
    EXPECT_EQ(onScreen.bottom - onScreen.top, height);

    const PixelBuffer painted = PaintedBeginnerGame(7);
    const DcHandle dc = desktop_->GetDC(window_);
    for (const auto& [x, y] : {std::pair{0, 0}, {kept - 1, 30}, {kept - 1, height - 1}})
        EXPECT_EQ(desktop_->GetPixel(dc, x, y), painted.At(x, y)) << x << "," << y;
    for (const auto& [x, y] : {std::pair{kept, 30}, {width - 1, 0}, {width - 1, height - 1}})
        EXPECT_EQ(desktop_->GetPixel(dc, x, y), CLR_INVALID) << x << "," << y;
    desktop_->ReleaseDC(window_, dc);
}

TEST_F(X11Pixels, AWindowsBorderIsNotPartOfItsClientArea)
{
    // X reads a window's border without an error; Windows has no such
    // pixels in a client area.
    ASSERT_TRUE(desktop_);
    const int screen = DefaultScreen(display_.get());
    const Window framed = XCreateSimpleWindow(display_.get(), display_.root(), 40, 40, 30, 20, 3,
                                              BlackPixel(display_.get(), screen), WhitePixel(display_.get(), screen));
    display_.MapAndWait(framed);
    const DcHandle dc = desktop_->GetDC(framed);
    EXPECT_EQ(desktop_->GetPixel(dc, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(desktop_->GetPixel(dc, 29, 19), 0xFFFFFFu);
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -3}, {30, 0}, {29, 20}})
        EXPECT_EQ(desktop_->GetPixel(dc, x, y), CLR_INVALID) << x << "," << y;
    desktop_->ReleaseDC(framed, dc);
    display_.Destroy(framed);
}

TEST_F(X11Pixels, PointsUnderAnotherWindowAreInvalidUntilItGoes)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--level", "beginner", "--title", "Cover test"}));
    ASSERT_TRUE(Repaint(*desktop_, window_));
    const DcHandle dc = desktop_->GetDC(window_);
    const ColorRef underCover = desktop_->GetPixel(dc, 25, 65);
    ASSERT_NE(underCover, CLR_INVALID);

    // A window mapped later lies above the game: it covers client
    // (20..49, 60..89). The game sits at (0, 0) on the screen.
    const Window cover = display_.CreateWindow(display_.root(), 20, 60, 30, 30, "", true);
    const auto read = [&](int x, int y) { return [this, dc, x, y] { return desktop_->GetPixel(dc, x, y); }; };
    EXPECT_EQ(Eventually(read(25, 65), CLR_INVALID), CLR_INVALID);
    EXPECT_EQ(desktop_->GetPixel(dc, 20, 60), CLR_INVALID);
    EXPECT_EQ(desktop_->GetPixel(dc, 49, 89), CLR_INVALID);
    EXPECT_NE(desktop_->GetPixel(dc, 19, 60), CLR_INVALID);
    EXPECT_NE(desktop_->GetPixel(dc, 50, 89), CLR_INVALID);

    // Moved away, then back and unmapped: the reading follows each change.
    // (An uncovered part shows the game's pixels once it has repainted.)
    const auto repaintAndRead = [&] {
        Repaint(*desktop_, window_);
        return desktop_->GetPixel(dc, 25, 65);
    };
    XMoveWindow(display_.get(), cover, 300, 300);
    XSync(display_.get(), False);
    EXPECT_EQ(Eventually(repaintAndRead, underCover), underCover);
    XMoveWindow(display_.get(), cover, 20, 60);
    XSync(display_.get(), False);
    EXPECT_EQ(Eventually(read(25, 65), CLR_INVALID), CLR_INVALID);
    display_.Unmap(cover);
    EXPECT_EQ(Eventually(repaintAndRead, underCover), underCover);

    // Top-most again: the game rises above the cover.
    display_.MapAndWait(cover);
    EXPECT_EQ(Eventually(read(25, 65), CLR_INVALID), CLR_INVALID);
    ASSERT_TRUE(desktop_->SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW));
    ASSERT_TRUE(Repaint(*desktop_, window_));
    EXPECT_EQ(desktop_->GetPixel(dc, 25, 65), underCover);
    desktop_->ReleaseDC(window_, dc);
    display_.Destroy(cover);
}

TEST_F(X11Pixels, AChildWindowShowsOnlyInsideItsParentAndWhereNothingCoversTheParent)
{
    ASSERT_TRUE(desktop_);
    // A host at (0, 0) sized 200x100 whose child at (150, 10) is 100 wide:
    // the child's points from x = 50 on lie outside the host.
    const Window host = display_.CreateWindow(display_.root(), 0, 0, 200, 100, "Host", true);
    const Window child = display_.CreateWindow(host, 150, 10, 100, 50, "Child", true);
    const DcHandle dc = desktop_->GetDC(child);
    EXPECT_NE(desktop_->GetPixel(dc, 49, 0), CLR_INVALID);
    EXPECT_EQ(desktop_->GetPixel(dc, 50, 0), CLR_INVALID);

    // A top-level window over the host covers the child too.
    const Window cover = display_.CreateWindow(display_.root(), 140, 0, 20, 100, "", true);
    EXPECT_EQ(Eventually([&] { return desktop_->GetPixel(dc, 0, 0); }, CLR_INVALID), CLR_INVALID);
    EXPECT_NE(desktop_->GetPixel(dc, 10, 0), CLR_INVALID);
    desktop_->ReleaseDC(child, dc);
    display_.Destroy(cover);
    display_.Destroy(host);
}

TEST_F(X11Pixels, PointsOffTheScreenAreInvalid)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--level", "beginner", "--title", "Edge test"}));
    const int screenWidth = DisplayWidth(display_.get(), DefaultScreen(display_.get()));
    ASSERT_TRUE(desktop_->SetWindowPos(window_, HWND_TOPMOST, screenWidth - 50, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW));
    ASSERT_TRUE(Repaint(*desktop_, window_));
    const DcHandle dc = desktop_->GetDC(window_);
    EXPECT_NE(desktop_->GetPixel(dc, 49, 30), CLR_INVALID);
    EXPECT_EQ(desktop_->GetPixel(dc, 50, 30), CLR_INVALID);
    EXPECT_EQ(desktop_->GetPixel(dc, 150, 30), CLR_INVALID);
    desktop_->ReleaseDC(window_, dc);
}

TEST_F(X11Pixels, AClosedWindowReadsInvalidAndRefusesEverything)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--level", "beginner", "--title", "Closed test"}));
    ASSERT_TRUE(Repaint(*desktop_, window_));
    const DcHandle dc = desktop_->GetDC(window_);
    ASSERT_NE(desktop_->GetPixel(dc, 5, 5), CLR_INVALID);
    game_->Signal(SIGKILL);
    WaitUntilGone(window_);

    // Once the desktop has seen the window go (a moment after the server).
    EXPECT_EQ(Eventually([&] { return desktop_->GetPixel(dc, 5, 5); }, CLR_INVALID), CLR_INVALID);
    EXPECT_EQ(Eventually([&] { return desktop_->GetDC(window_); }, DcHandle{0}), 0u);
    WinRect rect{};
    EXPECT_FALSE(desktop_->GetClientRect(window_, &rect));
    EXPECT_FALSE(desktop_->InvalidateRect(window_, nullptr, 0));
    EXPECT_FALSE(desktop_->UpdateWindow(window_));
    EXPECT_FALSE(desktop_->SendNotifyMessageA(window_, WM_LBUTTONDOWN, 0, MAKELPARAM(20, 63)));
    EXPECT_EQ(desktop_->GetMenu(window_), 0u);
    EXPECT_EQ(desktop_->SetFocus(window_), 0u);
    EXPECT_FALSE(desktop_->IsWindow(window_));
    desktop_->ReleaseDC(window_, dc);
}

TEST_F(X11Pixels, TheScreensContextReadsTheSamePixelsAndKnowsTheScreensSize)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "3", "--level", "beginner", "--title", "Screen test"}));
    ASSERT_TRUE(desktop_->SetWindowPos(window_, HWND_TOPMOST, 100, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW));
    ASSERT_TRUE(Repaint(*desktop_, window_));
    const DcHandle screen = desktop_->GetDC(0);
    const DcHandle window = desktop_->GetDC(window_);
    ASSERT_NE(screen, 0u);
    for (const auto& [x, y] : {std::pair{0, 0}, {8 * 9 + 8, 30}, {21, 19}, {20, 63}})
        EXPECT_EQ(desktop_->GetPixel(screen, 100 + x, 40 + y), desktop_->GetPixel(window, x, y)) << x << "," << y;
    const int screenNumber = DefaultScreen(display_.get());
    EXPECT_EQ(desktop_->GetDeviceCaps(screen, HORZSIZE), DisplayWidthMM(display_.get(), screenNumber));
    EXPECT_EQ(desktop_->GetDeviceCaps(screen, VERTSIZE), DisplayHeightMM(display_.get(), screenNumber));
    EXPECT_EQ(desktop_->GetPixel(screen, -1, 0), CLR_INVALID);
    desktop_->ReleaseDC(0, screen);
    desktop_->ReleaseDC(window_, window);
    EXPECT_EQ(desktop_->GetDeviceCaps(screen, HORZSIZE), 0); // released
}

} // namespace
