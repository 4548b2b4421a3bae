// SPDX-License-Identifier: MIT
// The connection: no display is a clean error, a server that goes away
// makes calls fail instead of ending the program (or the game), and the
// programs the desktop starts hold no part of the connection.
#include <gtest/gtest.h> // before any X11 header, whose None and Bool are macros

#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/win_values.h"
#include "support/scoped_env.h"
#include "support/wait.h"
#include "support/x11_game_test.h"

namespace {

namespace fs = std::filesystem;

TEST(X11Open, WithoutAServerAnswersAnErrorText)
{
    std::string error;
    EXPECT_EQ(X11Desktop::Open(":6543", &error), nullptr);
    EXPECT_NE(error.find(":6543"), std::string::npos) << error;

    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        const ScopedEnv display("DISPLAY", unset);
        error.clear();
        EXPECT_EQ(X11Desktop::Open(nullptr, &error), nullptr);
        EXPECT_NE(error.find("DISPLAY"), std::string::npos) << error;
    }
    EXPECT_EQ(X11Desktop::Open(":6543", nullptr), nullptr); // no error text wanted
}

TEST(X11ServerGone, CallsFailAndTheGameEndsQuietly)
{
    PrivateXServer server;
    ASSERT_TRUE(server.started()) << "Xvfb could not be started";
    std::string error;
    std::unique_ptr<X11Desktop> desktop = X11Desktop::Open(server.name().c_str(), &error);
    ASSERT_TRUE(desktop) << error;
    GameProcess game({"--title", "Gone test"}, server.name().c_str());
    WndHandle window = 0;
    {
        Display* own = XOpenDisplay(server.name().c_str());
        ASSERT_NE(own, nullptr);
        window = game.WaitForWindow(own);
        XCloseDisplay(own);
    }
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(Repaint(*desktop, window));
    const DcHandle dc = desktop->GetDC(window);
    ASSERT_NE(desktop->GetPixel(dc, 1, 1), CLR_INVALID);

    server.Kill();
    EXPECT_EQ(game.WaitForExit(), 0);
    // Every call now fails; none ends this program.
    EXPECT_EQ(desktop->GetPixel(dc, 1, 1), CLR_INVALID);
    EXPECT_FALSE(desktop->InvalidateRect(window, nullptr, 0));
    EXPECT_FALSE(desktop->UpdateWindow(window));
    EXPECT_FALSE(desktop->SendNotifyMessageA(window, WM_LBUTTONDOWN, 0, 0));
    EXPECT_FALSE(desktop->IsWindowVisible(window));
    EXPECT_EQ(desktop->GetDC(window), 0u);
    WinRect rect{};
    EXPECT_FALSE(desktop->GetClientRect(window, &rect));
    EXPECT_TRUE(desktop->EnumChildWindows(
        0, [](WndHandle, std::intptr_t) -> WinBool { return 0; }, 0));
}

TEST(X11Processes, TheGameStartsFromTheProgramsOwnFolderWithoutOurConnection)
{
    std::unique_ptr<X11Desktop> desktop = OpenTestDesktop();
    ASSERT_TRUE(desktop);
    TestDisplay display;

    // A tool that lists what its descriptors are, started with inheritance
    // on: the connection must still stay with us.
    char pattern[] = "/tmp/demineur-x11-fds-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path tool = dir / "list-fds";
    const fs::path out = dir / "out";
    std::ofstream(tool)
        << "#!/bin/sh\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"\n";
    fs::permissions(tool, fs::perms::owner_all);
    ProcessInformation info{};
    ASSERT_TRUE(desktop->CreateProcessA(nullptr, (tool.string() + " " + out.string()).c_str(), 1, 0, nullptr, &info));
    WaitUntil(kPatience, [&] { return fs::exists(out); });
    std::ifstream links(out);
    int lines = 0;
    for (std::string link; std::getline(links, link); ++lines)
        EXPECT_EQ(link.find("socket:"), std::string::npos) << link;
    EXPECT_GT(lines, 0);
    desktop->CloseHandle(info.hProcess);
    desktop->CloseHandle(info.hThread);
    fs::remove_all(dir);

    // The bare command line finds winmine.exe beside this program; PATH
    // plays no part.
    const std::string title = "Started " + std::to_string(getpid());
    WinBool started = 0;
    {
        const ScopedEnv path("PATH", "/nonexistent");
        started = desktop->CreateProcessA(nullptr, ("winmine.exe --title \"" + title + "\"").c_str(), 0, 0, "/", &info);
    }
    ASSERT_TRUE(started);
    desktop->CloseHandle(info.hProcess);
    desktop->CloseHandle(info.hThread);

    const auto pid = static_cast<pid_t>(info.dwProcessId);
    Window window = None;
    WaitUntil(kPatience, [&] { return (window = FindWindowOfProcess(display.get(), pid)) != None; });
    ASSERT_NE(window, None);
    std::array<char, 256> text{};
    desktop->GetWindowTextA(window, text.data(), 255);
    EXPECT_EQ(std::string(text.data()), title);
    std::error_code ignored;
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ignored), fs::path("/"));
    WinRect rect{};
    ASSERT_TRUE(desktop->GetClientRect(window, &rect)); // the desktop now follows the window
    kill(pid, SIGKILL);
    // The game's window goes with it, and on that news the desktop collects
    // the ended game: no zombie is left behind.
    WaitUntil(kPatience, [&] {
        desktop->GetClientRect(window, &rect); // handles the events that have come
        return !fs::exists("/proc/" + std::to_string(pid));
    });
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid)));
}

} // namespace
