// SPDX-License-Identifier: MIT
// The X11 desktop and the screen saver, each test on an X server of its own
// (the saver's settings are the server's): kept awake, the server's saver
// never comes on, and it comes on again once let go; and what counts as a
// locked screen, among lookalikes of a locker, and with a real locker
// (i3lock); the session's screen-saver service asked to hold off.
#include <gtest/gtest.h> // before any X11 header, whose None and Bool are macros
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win_values.h"
#include "support/process.h"
#include "support/scoped_env.h"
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
// saver came on after the first second. No session bus here: its absence
// changes nothing.
TEST_F(ScreenTest, KeptAwakeTheSaverStaysOffAndComesBackOnceLetGo)
{
    const ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/demineur-test-bus");
    const ScopedEnv noRuntimeDir("XDG_RUNTIME_DIR", nullptr);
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
    // The server's saver on is no lock: the look at the screen ends it, as
    // input would, and the game shows again. Before, it read as locked, and a
    // batch waited for a person who was not coming.
    EXPECT_FALSE(desktop_->ScreenLocked());
    // The reset went on the desktop's connection: the server may answer
    // this one first.
    EXPECT_TRUE(WaitUntil(kPatience, [&] { return SaverState() == ScreenSaverOff; }));
}

class ScreenLock;

struct LockCase {
    const char* name;
    // Sets the screen up through the test's connection; the grab, when
    // taken, is the test's.
    std::function<void(ScreenLock&, Display*)> arrange;
    bool locked;
    bool testHoldsKeyboard;
    // The server's saver on after the look: a locker's saver is left as it
    // is, a saver that nobody holds is ended.
    bool saverOnAfter = false;
};

class ScreenLock : public ScreenTest, public ::testing::WithParamInterface<LockCase> {
public:
    Window Map(int x, int y, int width, int height, bool overrideRedirect)
    {
        return MapWindow(x, y, width, height, overrideRedirect);
    }
    bool Grab(Window window) { return GrabKeyboard(window); }
};

TEST_P(ScreenLock, IsAFullScreenUnmanagedWindowHoldingTheKeyboardNeverTheServersSaverAlone)
{
    // No session bus: only the screen's own signs count.
    const ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/demineur-test-bus");
    const ScopedEnv noRuntimeDir("XDG_RUNTIME_DIR", nullptr);
    GetParam().arrange(*this, own_);
    XSync(own_, False);
    EXPECT_EQ(desktop_->ScreenLocked(), GetParam().locked);
    // A reset goes on the desktop's connection, and the server may answer
    // this one first: an ended saver is waited for, one left on is not.
    if (GetParam().saverOnAfter)
        EXPECT_EQ(SaverState(), ScreenSaverOn);
    else
        EXPECT_TRUE(WaitUntil(kPatience, [&] { return SaverState() == ScreenSaverOff; }));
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
    Signs, ScreenLock,
    testing::Values(LockCase{"NothingOnTop", [](ScreenLock&, Display*) {}, false, false},
                    // The server's own saver, on after its idle time: nobody holds the
                    // screen, and the look ends the saver.
                    LockCase{"ServersSaverOn",
                             [](ScreenLock&, Display* own) { XForceScreenSaver(own, ScreenSaverActive); }, false,
                             false},
                    LockCase{"FullScreenUnmanagedWindowHoldingTheKeyboard",
                             [](ScreenLock& test, Display*) {
                                 ASSERT_TRUE(test.Grab(test.Map(0, 0, kScreenWidth, kScreenHeight, true)));
                             },
                             true, true},
                    // A locker that also turned the server's saver on: locked, and the
                    // saver is the locker's business.
                    LockCase{"ServersSaverOnUnderALocker",
                             [](ScreenLock& test, Display* own) {
                                 ASSERT_TRUE(test.Grab(test.Map(0, 0, kScreenWidth, kScreenHeight, true)));
                                 XForceScreenSaver(own, ScreenSaverActive);
                             },
                             true, true, true},
                    // A window some program left over the screen: the game loop gives a
                    // covered game up rather than wait for ever.
                    LockCase{"FullScreenUnmanagedWindowAlone",
                             [](ScreenLock& test, Display*) { test.Map(0, 0, kScreenWidth, kScreenHeight, true); },
                             false, false},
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

// A session bus of the test's own (dbus-daemon), and on it a screen-saver
// service that records what it is asked.
class FakeScreenSaverService {
public:
    explicit FakeScreenSaverService(const std::string& address)
    {
        if (sd_bus_new(&bus_) < 0) return;
        sd_bus_set_address(bus_, address.c_str());
        sd_bus_set_bus_client(bus_, 1);
        if (sd_bus_start(bus_) < 0 ||
            sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                                     kVtable, this) < 0 ||
            sd_bus_request_name(bus_, "org.freedesktop.ScreenSaver", 0) < 0)
            return;
        ready_ = true;
        loop_ = std::thread([this] {
            while (!stop_) {
                if (sd_bus_process(bus_, nullptr) > 0) continue;
                sd_bus_wait(bus_, 50'000);
            }
        });
    }
    ~FakeScreenSaverService()
    {
        stop_ = true;
        if (loop_.joinable()) loop_.join();
        if (bus_ != nullptr) sd_bus_flush_close_unref(bus_);
    }
    FakeScreenSaverService(const FakeScreenSaverService&) = delete;
    FakeScreenSaverService& operator=(const FakeScreenSaverService&) = delete;

    bool ready() const { return ready_; }
    // What GetActive answers from now on.
    void SetActive(bool active) { active_ = active ? 1 : 0; }
    std::vector<std::string> Calls()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

private:
    static constexpr std::uint32_t kCookie = 4711;

    static int Inhibit(sd_bus_message* message, void* self, sd_bus_error*)
    {
        const char* application = nullptr;
        const char* reason = nullptr;
        if (sd_bus_message_read(message, "ss", &application, &reason) < 0) return -EINVAL;
        static_cast<FakeScreenSaverService*>(self)->Record(std::string("Inhibit ") + application);
        return sd_bus_reply_method_return(message, "u", kCookie);
    }
    static int UnInhibit(sd_bus_message* message, void* self, sd_bus_error*)
    {
        std::uint32_t cookie = 0;
        if (sd_bus_message_read(message, "u", &cookie) < 0) return -EINVAL;
        static_cast<FakeScreenSaverService*>(self)->Record("UnInhibit " + std::to_string(cookie));
        return sd_bus_reply_method_return(message, "");
    }
    static int GetActive(sd_bus_message* message, void* self, sd_bus_error*)
    {
        return sd_bus_reply_method_return(message, "b", static_cast<FakeScreenSaverService*>(self)->active_.load());
    }
    void Record(const std::string& call)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
    }

    static constexpr sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Inhibit", "ss", "u", Inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("UnInhibit", "u", "", UnInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetActive", "", "b", GetActive, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };

    sd_bus* bus_ = nullptr;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> active_{0};
    std::thread loop_;
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

// A session bus of the test's own (dbus-daemon), named by
// DBUS_SESSION_BUS_ADDRESS while it lives, with the fake service on it.
class SessionBusTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path addressFile = fs::temp_directory_path() / ("demineur-bus-" + std::to_string(getpid()));
        std::FILE* out = std::fopen(addressFile.c_str(), "w");
        ASSERT_NE(out, nullptr);
        ProcessOptions options;
        options.searchPath = true;
        options.quiet = true;
        options.noInput = true;
        options.out = out;
        daemon_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"}, options);
        std::fclose(out);
        ASSERT_TRUE(daemon_->started()) << "dbus-daemon could not be started";
        std::string address;
        ASSERT_TRUE(WaitUntil(kPatience, [&] {
            std::ifstream in(addressFile);
            return static_cast<bool>(std::getline(in, address)) && !address.empty();
        }));
        fs::remove(addressFile);
        bus_ = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address.c_str());
        service_ = std::make_unique<FakeScreenSaverService>(address);
        ASSERT_TRUE(service_->ready());
    }
    void TearDown() override
    {
        desktop_.reset();
        service_.reset();
        bus_.reset();
        daemon_.reset();
        ScreenTest::TearDown();
    }

    std::unique_ptr<ChildProcess> daemon_;
    std::unique_ptr<ScopedEnv> bus_;
    std::unique_ptr<FakeScreenSaverService> service_;
};

// The desktop's screen-saver service on the session bus is asked to hold
// off while the screen is kept awake, and let go with the cookie it gave.
TEST_F(SessionBusTest, TheSessionScreenSaverServiceIsInhibitedWhileKeptAwake)
{
    FakeScreenSaverService& service = *service_;

    desktop_->SetThreadExecutionState(kAwake);
    EXPECT_EQ(service.Calls(), (std::vector<std::string>{"Inhibit demineur"}));
    desktop_->SetThreadExecutionState(kAwake); // already kept: not asked again
    desktop_->SetThreadExecutionState(ES_CONTINUOUS);
    EXPECT_EQ(service.Calls(), (std::vector<std::string>{"Inhibit demineur", "UnInhibit 4711"}));
}

// The session's screen-saver service that says its saver is active is a
// lock, whatever the X screen shows; once it says inactive, the screen is
// back. Before, the service was never asked.
TEST_F(SessionBusTest, TheSessionScreenSaverServiceActiveIsALock)
{
    service_->SetActive(true);
    EXPECT_TRUE(desktop_->ScreenLocked());
    service_->SetActive(false);
    EXPECT_FALSE(desktop_->ScreenLocked());
}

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
