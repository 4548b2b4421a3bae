// SPDX-License-Identifier: MIT
// A server far away: the desktop and the game talk to a private Xvfb
// through a proxy that holds every piece of data 300 ms each way, so that a
// repaint handshake (a round trip of the desktop's and one of the game's)
// takes 1.2 s. The wait for its answer follows the connection's round
// trip instead of giving up after a second, and still gives up on a
// stopped game.
#include <gtest/gtest.h> // before any X11 header, whose None and Bool are macros

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "game/painter.h"
#include "platform/win_values.h"
#include "support/wait.h"
#include "support/x11_game_test.h"

namespace {

constexpr int kDelayMs = 300; // each way

// tests/support/x_latency_proxy.py in front of a server; its display name
// once it listens.
class LatencyProxy {
public:
    LatencyProxy(const std::string& server, int delayMs) : out_(std::tmpfile())
    {
        if (out_ == nullptr) return;
        ProcessOptions options;
        options.out = out_;
        options.searchPath = true;
        options.noInput = true;
        process_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"python3", X_LATENCY_PROXY, server, std::to_string(delayMs)}, options);
        if (!process_->started()) return;
        WaitUntil(kPatience, [&] {
            char line[64] = {};
            const ssize_t got = pread(fileno(out_), line, sizeof line - 1, 0);
            const std::string text(line, got > 0 ? static_cast<std::size_t>(got) : 0);
            const std::size_t end = text.find('\n');
            if (end == std::string::npos) return false;
            name_ = text.substr(0, end);
            return true;
        });
    }
    ~LatencyProxy()
    {
        process_.reset();
        if (out_ != nullptr) std::fclose(out_);
    }
    LatencyProxy(const LatencyProxy&) = delete;
    LatencyProxy& operator=(const LatencyProxy&) = delete;

    const std::string& name() const { return name_; }

private:
    std::FILE* out_;
    std::unique_ptr<ChildProcess> process_;
    std::string name_;
};

ColorRef ReadPixel(Desktop& desktop, WndHandle window, int x, int y)
{
    const DcHandle dc = desktop.GetDC(window);
    const ColorRef colour = desktop.GetPixel(dc, x, y);
    desktop.ReleaseDC(window, dc);
    return colour;
}

TEST(X11SlowLink, TheRepaintWaitFollowsTheRoundTripAndStillEndsForAStoppedGame)
{
    PrivateXServer server;
    ASSERT_TRUE(server.started()) << "Xvfb could not be started";
    LatencyProxy proxy(server.name(), kDelayMs);
    ASSERT_FALSE(proxy.name().empty()) << "the latency proxy did not start";

    std::string error;
    std::unique_ptr<X11Desktop> slow = X11Desktop::Open(proxy.name().c_str(), &error);
    ASSERT_TRUE(slow) << error;
    // Measured when the desktop opened: two delays, and the wait is as
    // many round trips as the rule says.
    EXPECT_GE(slow->RoundTrip(), std::chrono::milliseconds(2 * kDelayMs));
    EXPECT_GE(slow->RepaintTimeout(), X11Desktop::kRepaintRoundTrips * std::chrono::milliseconds(2 * kDelayMs));
    EXPECT_LE(slow->RepaintTimeout(), std::chrono::milliseconds(X11Desktop::kRepaintTimeoutMaxMs));

    // The game far away too: its answer takes a round trip of its own.
    GameProcess game({"--seed", "4", "--level", "beginner", "--title", "Slow link test"}, proxy.name().c_str());
    std::unique_ptr<X11Desktop> near = X11Desktop::Open(server.name().c_str(), &error);
    ASSERT_TRUE(near) << error;
    Display* own = XOpenDisplay(server.name().c_str());
    ASSERT_NE(own, nullptr);
    const WndHandle window = game.WaitForWindow(own);
    XCloseDisplay(own);
    ASSERT_NE(window, 0u);

    ASSERT_TRUE(Repaint(*slow, window)) << "the repaint through the slow link was given up";
    ASSERT_TRUE(Repaint(*near, window));
    // The same picture, read both ways: the board's first square and the face.
    for (const auto& [x, y] : {std::pair{12, 55}, {20, 63}, {layout::FaceLeft(9) + 12, layout::kFaceTop + 6}}) {
        const ColorRef seen = ReadPixel(*near, window, x, y);
        ASSERT_NE(seen, CLR_INVALID);
        EXPECT_EQ(ReadPixel(*slow, window, x, y), seen) << "at " << x << ", " << y;
    }

    // A stopped game is still given up on: input makes the window need a
    // repaint, which never comes.
    game.Signal(SIGSTOP);
    ASSERT_TRUE(slow->SendNotifyMessageA(window, WM_LBUTTONDOWN, 0, MAKELPARAM(4, 4)));
    ASSERT_TRUE(slow->SendNotifyMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(4, 4)));
    EXPECT_FALSE(Repaint(*slow, window));
    EXPECT_EQ(ReadPixel(*slow, window, 12, 55), CLR_INVALID);
    game.Signal(SIGCONT);
}

} // namespace
