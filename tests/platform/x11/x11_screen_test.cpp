// SPDX-License-Identifier: MIT
// The X11 desktop and the screen saver, each test on an X server of its own
// (the saver's settings are the server's): kept awake, the server's saver
// never comes on, and it comes on again once let go; and what counts as a
// locked screen, among lookalikes of a locker, with a real locker (i3lock)
// last.
#include <gtest/gtest.h> // before any X11 header, whose None and Bool are macros

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/win_values.h"
#include "support/process.h"
#include "support/wait.h"
#include "support/x11_game_test.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kAwake = ES_CONTINUOUS | ES_DISPLAY_REQUIRED;

// A private server, the test's own connection to it and the desktop on it.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.started()) << "Xvfb could not be started";
        own_ = XOpenDisplay(server_.name().c_str());
        ASSERT_NE(own_, nullptr);
        std::string error;
        desktop_ = X11Desktop::Open(server_.name().c_str(), &error);
        ASSERT_TRUE(desktop_) << error;
    }
    void TearDown() override
    {
        desktop_.reset();
        if (own_ != nullptr) XCloseDisplay(own_);
    }

    int SaverState()
    {
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        XScreenSaverQueryInfo(own_, DefaultRootWindow(own_), info);
        const int state = info->state;
        XFree(info);
        return state;
    }

    // A window on top, at the given place, mapped and waited for.
    Window MapWindow(int x, int y, int width, int height, bool overrideRedirect)
    {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = overrideRedirect ? True : False;
        attributes.background_pixel = BlackPixel(own_, DefaultScreen(own_));
        attributes.event_mask = StructureNotifyMask;
        const Window window = XCreateWindow(
            own_, DefaultRootWindow(own_), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
            CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
        XMapRaised(own_, window);
        XEvent event{};
        do XWindowEvent(own_, window, StructureNotifyMask, &event);
        while (event.type != MapNotify);
        return window;
    }
    bool GrabKeyboard(Window window)
    {
        const bool grabbed =
            XGrabKeyboard(own_, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        XSync(own_, False);
        return grabbed;
    }

    PrivateXServer server_;
    Display* own_ = nullptr;
    std::unique_ptr<X11Desktop> desktop_;
};

// With a saver of 1 s, three seconds of a desktop kept awake (calling
// Sleep, as a batch does between its readings) never see the saver on; let
// go, the saver comes on. Before, the desktop had no such call and the
// saver came on after the first second.
TEST_F(ScreenTest, KeptAwakeTheSaverStaysOffAndComesBackOnceLetGo)
{
    XSetScreenSaver(own_, 1, 0, DontPreferBlanking, AllowExposures);
    XResetScreenSaver(own_);
    XSync(own_, False);

    EXPECT_EQ(desktop_->SetThreadExecutionState(kAwake), ES_CONTINUOUS);
    const auto end = std::chrono::steady_clock::now() + 3s;
    int onSeen = 0;
    while (std::chrono::steady_clock::now() < end) {
        desktop_->Sleep(100);
        onSeen += SaverState() == ScreenSaverOn ? 1 : 0;
    }
    EXPECT_EQ(onSeen, 0);
    EXPECT_FALSE(desktop_->ScreenLocked());

    EXPECT_EQ(desktop_->SetThreadExecutionState(ES_CONTINUOUS), kAwake);
    EXPECT_TRUE(WaitUntil(kPatience, [&] { return SaverState() == ScreenSaverOn; }));
    // The server's saver on is a screen nobody can see the game on.
    EXPECT_TRUE(desktop_->ScreenLocked());
}

class ScreenLock;

struct LockCase {
    const char* name;
    // Sets the screen up through the test's connection; the grab, when
    // taken, is the test's.
    std::function<void(ScreenLock&, Display*)> arrange;
    bool locked;
    bool testHoldsKeyboard;
};

class ScreenLock : public ScreenTest, public ::testing::WithParamInterface<LockCase> {
public:
    Window Map(int x, int y, int width, int height, bool overrideRedirect)
    {
        return MapWindow(x, y, width, height, overrideRedirect);
    }
    bool Grab(Window window) { return GrabKeyboard(window); }
};

TEST_P(ScreenLock, IsTheSaverOrAFullScreenUnmanagedWindowHoldingTheKeyboard)
{
    GetParam().arrange(*this, own_);
    XSync(own_, False);
    EXPECT_EQ(desktop_->ScreenLocked(), GetParam().locked);
    // The desktop's look at the keyboard leaves it as it was: free when it
    // was, held by the test when it was.
    Display* other = XOpenDisplay(server_.name().c_str());
    ASSERT_NE(other, nullptr);
    const int grab = XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XCloseDisplay(other);
    EXPECT_EQ(grab == GrabSuccess, !GetParam().testHoldsKeyboard);
}

constexpr int kScreenWidth = 640; // PrivateXServer's screen
constexpr int kScreenHeight = 480;

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenLock,
    testing::Values(
        LockCase{"NothingOnTop", [](ScreenLock&, Display*) {}, false, false},
        LockCase{"SaverOn", [](ScreenLock&, Display* own) { XForceScreenSaver(own, ScreenSaverActive); }, true, false},
        LockCase{"FullScreenUnmanagedWindowHoldingTheKeyboard",
                 [](ScreenLock& test, Display*) {
                     ASSERT_TRUE(test.Grab(test.Map(0, 0, kScreenWidth, kScreenHeight, true)));
                 },
                 true, true},
        // A window some program left over the screen: the game loop gives a
        // covered game up rather than wait for ever.
        LockCase{"FullScreenUnmanagedWindowAlone",
                 [](ScreenLock& test, Display*) { test.Map(0, 0, kScreenWidth, kScreenHeight, true); }, false, false},
        LockCase{"PartOfTheScreenHoldingTheKeyboard",
                 [](ScreenLock& test, Display*) {
                     ASSERT_TRUE(test.Grab(test.Map(0, 0, kScreenWidth, kScreenHeight - 40, true)));
                 },
                 false, true},
        LockCase{"ManagedFullScreenWindowHoldingTheKeyboard",
                 [](ScreenLock& test, Display*) {
                     ASSERT_TRUE(test.Grab(test.Map(0, 0, kScreenWidth, kScreenHeight, false)));
                 },
                 false, true},
        LockCase{"UnderAnotherWindow",
                 [](ScreenLock& test, Display*) {
                     ASSERT_TRUE(test.Grab(test.Map(0, 0, kScreenWidth, kScreenHeight, true)));
                     test.Map(10, 10, 50, 50, false);
                 },
                 false, true}),
    [](const testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

// A real locker: i3lock maps its window over the screen and grabs the
// keyboard and the pointer; once it ends, the screen is back.
TEST_F(ScreenTest, ARealLockerLocksTheScreenUntilItEnds)
{
    ProcessOptions options;
    options.environment["DISPLAY"] = server_.name();
    options.searchPath = true;
    options.quiet = true;
    options.noInput = true;
    auto locker = std::make_unique<ChildProcess>(std::vector<std::string>{"i3lock", "-n"}, options);
    ASSERT_TRUE(locker->started()) << "i3lock could not be started (scripts/install-deps.sh)";
    EXPECT_TRUE(WaitUntil(
        kPatience, [&] { return desktop_->ScreenLocked(); }, 50ms));
    locker.reset(); // killed
    EXPECT_TRUE(WaitUntil(
        kPatience, [&] { return !desktop_->ScreenLocked(); }, 50ms));
}

} // namespace
