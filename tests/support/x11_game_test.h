// SPDX-License-Identifier: MIT
// What the X11 tests share: the test's own connection (for decoy windows
// and for checking what the desktop did), winmine.exe processes, a private
// X server for the tests that kill one, and the fixture of a test against
// one winmine.exe.
#pragma once

#include <gtest/gtest.h> // before any X11 header, whose None and Bool are macros
#include <sys/types.h>

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "game/pixel_buffer.h"
#include "platform/x11/x11_desktop.h"
#include "support/process.h"
#include "support/wait.h"
#include "support/x11_windows.h"

// The test's own connection to $DISPLAY.
class TestDisplay {
public:
    TestDisplay();
    ~TestDisplay();
    Display* get() const { return display_; }
    Window root() const { return DefaultRootWindow(display_); }

    // A window with a plain background; titled through _NET_WM_NAME (raw
    // bytes) unless title is empty. Mapped on request (and waited for).
    Window CreateWindow(Window parent, int x, int y, int width, int height, const std::string& title, bool map);
    void SetProperty(Window window, const char* property, const char* type, const std::string& bytes);
    void MapAndWait(Window window);
    void Unmap(Window window);
    void Destroy(Window window);
    // The window's inner top-left on the screen.
    void ScreenPosition(Window window, int& x, int& y);
    bool Viewable(Window window);

private:
    Display* display_;
};

// winmine.exe started with the given options (path from the build), on
// the given display or on this process's.
class GameProcess : public ChildProcess {
public:
    explicit GameProcess(const std::vector<std::string>& options, const char* display = nullptr);

    // The game's window once it is viewable (None after a generous bound).
    Window WaitForWindow(Display* display) const;
    // The exit status, or -1 when it does not end within a bound.
    int WaitForExit() { return ChildProcess::WaitForExit(kPatience); }
};

// The whole client area as the desktop reads it, pixel by pixel.
PixelBuffer ReadClientArea(Desktop& desktop, WndHandle window);
// InvalidateRect + UpdateWindow, as the interactor repaints before reading.
WinBool Repaint(Desktop& desktop, WndHandle window);
// Expects the game window to show what the model paints everywhere but on
// the timer, which runs on the game's own clock: the board, the mines-left
// counter and the face.
void ExpectShowsModel(Desktop& desktop, WndHandle window, const class WinmineGame& model);

// An Xvfb of the test's own, for tests that take the server away.
class PrivateXServer {
public:
    // screen: Xvfb's "WIDTHxHEIGHTxDEPTH".
    explicit PrivateXServer(const std::string& screen = "640x480x24");
    bool started() const { return !name_.empty(); }
    const std::string& name() const { return name_; }
    void Kill() { server_.reset(); }

private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
};

// Calls read until it answers expected, for a few seconds at most, and
// answers the last reading. A change that another client makes reaches the
// desktop a moment later: the desktop learns of it from the events on its
// connection, which a thread of its own watches (see socket_watch.h).
// Each answer is checked as it comes: a reading may act (SetFocus on a
// window of this process takes the focus back), so one more call after the
// expected answer may differ.
template <typename T, typename Read>
T Eventually(Read read, T expected)
{
    T value{};
    WaitUntil(
        std::chrono::seconds(5),
        [&] {
            value = read();
            return value == expected;
        },
        std::chrono::milliseconds(2));
    return value;
}

// Fails the current test when the X11 tests run without a display.
std::unique_ptr<X11Desktop> OpenTestDesktop();

// A test of the X11 desktop against one winmine.exe: the test's own
// connection, the desktop, and the game once StartGame has run.
class X11GameTest : public ::testing::Test {
protected:
    // A test whose desktop did not open stops here, before any use of it.
    void SetUp() override { ASSERT_TRUE(desktop_) << "the X11 desktop did not open"; }

    // Starts winmine.exe with the given options, waits for its window and
    // makes it top-most; fails the test when any of it does not happen.
    void StartGame(std::vector<std::string> options);

    TestDisplay display_;
    std::unique_ptr<X11Desktop> desktop_ = OpenTestDesktop();
    std::unique_ptr<GameProcess> game_;
    Window window_ = None;
};
