// SPDX-License-Identifier: MIT
// winmine.exe and the map request of its window, with a window manager of
// the test's own on a private server: a request that the manager dropped
// (as openbox drops one that comes while it starts) is sent again, and a
// window the manager took and keeps unmapped is left alone.
#include <gtest/gtest.h> // before any X11 header, whose None and Bool are macros

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "support/wait.h"
#include "support/x11_game_test.h"

namespace {

using namespace std::chrono_literals;

enum class Manager {
    DropsTheFirstRequest, // then maps the window, as on every later request
    KeepsTheWindowIconic, // takes the window (WM_STATE) and does not map it
};

struct ManagerCase {
    const char* what;
    Manager manager;
};

std::ostream& operator<<(std::ostream& out, const ManagerCase& c)
{
    return out << c.what;
}

// The test's connection, which takes the map requests of every top-level
// window (SubstructureRedirect on the root), as a window manager does.
class TestWindowManager {
public:
    explicit TestWindowManager(const std::string& display, Manager manager)
        : display_(XOpenDisplay(display.c_str())), manager_(manager)
    {
        if (display_ == nullptr) return;
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~TestWindowManager()
    {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    TestWindowManager(const TestWindowManager&) = delete;
    TestWindowManager& operator=(const TestWindowManager&) = delete;

    bool ready() const { return display_ != nullptr; }
    int requests() const { return requests_; }
    Window window() const { return window_; }

    // Carries out what the manager does with the map requests that came.
    void HandleRequests()
    {
        while (XPending(display_) > 0) {
            XEvent event{};
            XNextEvent(display_, &event);
            if (event.type != MapRequest) continue;
            window_ = event.xmaprequest.window;
            ++requests_;
            if (manager_ == Manager::DropsTheFirstRequest && requests_ > 1) XMapWindow(display_, window_);
            if (manager_ == Manager::KeepsTheWindowIconic) {
                const Atom wmState = XInternAtom(display_, "WM_STATE", False);
                const long state[] = {IconicState, None};
                XChangeProperty(display_, window_, wmState, wmState, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(state), 2);
            }
        }
        XFlush(display_);
    }

    bool Viewable()
    {
        XWindowAttributes attributes{};
        return window_ != None && XGetWindowAttributes(display_, window_, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }

private:
    Display* display_;
    Manager manager_;
    int requests_ = 0;
    Window window_ = None;
};

class GameMapRequest : public testing::TestWithParam<ManagerCase> {};

TEST_P(GameMapRequest, IsSentAgainOnlyWhenNoWindowManagerTookIt)
{
    const ManagerCase& c = GetParam();
    PrivateXServer server;
    ASSERT_TRUE(server.started()) << "Xvfb could not be started";
    TestWindowManager manager(server.name(), c.manager);
    ASSERT_TRUE(manager.ready());
    GameProcess game({}, server.name().c_str());
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(WaitUntil(kPatience, [&] {
        manager.HandleRequests();
        return manager.requests() > 0;
    })) << "the game asked for no map";

    if (c.manager == Manager::DropsTheFirstRequest) {
        // Shown within the time a connection searches for a started game.
        EXPECT_TRUE(WaitUntil(kPatience, [&] {
            manager.HandleRequests();
            return manager.Viewable();
        })) << "the game's window stayed unmapped after its map request was dropped";
        EXPECT_GE(manager.requests(), 2);
    } else {
        // Several times the game's interval for asking again: the manager's
        // choice stands, the game does not ask again.
        const auto until = std::chrono::steady_clock::now() + 1500ms;
        while (std::chrono::steady_clock::now() < until) {
            manager.HandleRequests();
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_EQ(manager.requests(), 1);
        EXPECT_FALSE(manager.Viewable());
    }
    EXPECT_TRUE(game.Running());
}

INSTANTIATE_TEST_SUITE_P(
    Managers, GameMapRequest,
    testing::Values(ManagerCase{"a manager that drops the first request", Manager::DropsTheFirstRequest},
                    ManagerCase{"a manager that keeps the window iconic", Manager::KeepsTheWindowIconic}),
    [](const testing::TestParamInfo<ManagerCase>& info) {
        return info.param.manager == Manager::DropsTheFirstRequest ? std::string("DropsTheFirstRequest")
                                                                   : std::string("KeepsTheWindowIconic");
    });

} // namespace
