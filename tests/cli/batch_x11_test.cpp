// SPDX-License-Identifier: MIT
// demineur-batch on a real X server: it finds no game window, starts
// winmine.exe itself from its own folder, plays a short batch through the
// pixels and prints the summary.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_games.h"
#include "support/lines.h"
#include "support/process.h"
#include "support/wait.h"
#include "support/x11_windows.h"

extern char** environ;

namespace {

// The stand-in games of this build running on this display.
std::set<pid_t> GamesOnThisDisplay()
{
    const char* display = std::getenv("DISPLAY");
    const std::vector<pid_t> games = GamesOnDisplay(WINMINE_EXE, display != nullptr ? display : "");
    return {games.begin(), games.end()};
}

// Ends the games that appeared since it was made, whatever the test found.
class StartedGames {
public:
    StartedGames() : before_(GamesOnThisDisplay()) {}
    ~StartedGames()
    {
        for (const pid_t pid : New()) EndProcess(pid, std::chrono::seconds(2));
    }
    StartedGames(const StartedGames&) = delete;
    StartedGames& operator=(const StartedGames&) = delete;

    std::vector<pid_t> New() const
    {
        std::vector<pid_t> started;
        for (const pid_t pid : GamesOnThisDisplay())
            if (!before_.contains(pid)) started.push_back(pid);
        return started;
    }

private:
    std::set<pid_t> before_;
};

TEST(BatchProgramOnX11, StartsTheGameItselfAndPlaysABeginnerBatchToItsSummary)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (DISPLAY, or the X fixture of ctest)";
    const StartedGames games;
    ASSERT_TRUE(games.New().empty());

    const ProgramRun run =
        RunProgram(DEMINEUR_BATCH_EXE, {"--games", "3", "--level", "beginner"}, {{"LC_ALL", "C"}}, 300);

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(games.New().size(), 1u) << "demineur-batch starts winmine.exe once, and the game stays open";
    const std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_GE(lines.size(), 3u) << run.out << run.err;
    EXPECT_EQ(lines[0], "");
    EXPECT_TRUE(lines[1].starts_with("Won ") && lines[1].find(" games out of 3 (") != std::string::npos) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("Took ") && lines[2].find(" seconds to play 3 games (") != std::string::npos)
        << lines[2];
}

// openbox on the test's display for the length of a test: the window
// manager reparents the game into a frame, maps it when it gets to it, and
// gives it the focus.
class Openbox {
public:
    Openbox() : process_({"openbox", "--sm-disable"}, Options())
    {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) return;
        running_ = process_.started() && WaitForWindowManager(display, kPatience);
        XCloseDisplay(display);
    }

    bool running() const { return running_; }

private:
    static ProcessOptions Options()
    {
        ProcessOptions options;
        options.quiet = true;
        options.searchPath = true;
        return options;
    }

    ChildProcess process_;
    bool running_ = false;
};

TEST(BatchProgramOnX11, PlaysAnExpertBatchUnderAWindowManager)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-xvfb.sh";
    const StartedGames games;
    const Openbox windowManager;
    ASSERT_TRUE(windowManager.running()) << "openbox did not start (scripts/install-deps.sh installs it)";

    const ProgramRun run =
        RunProgram(DEMINEUR_BATCH_EXE, {"--games", "3", "--level", "expert"}, {{"LC_ALL", "C"}}, 300);

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(games.New().size(), 1u);
    const std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_GE(lines.size(), 3u) << run.out << run.err;
    EXPECT_TRUE(lines[1].starts_with("Won ") && lines[1].find(" games out of 3 (") != std::string::npos) << lines[1];
    // Every game was played to its end: none given up as unreadable.
    EXPECT_EQ(run.out.find("MSI_ERROR"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("could not be played"), std::string::npos) << run.out;
}

TEST(BatchProgramOnX11, WithNoGameToFindOrStartItEndsWithCode1AndSaysWhatItTried)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (DISPLAY, or the X fixture of ctest)";
    const StartedGames games;
    // A copy alone in a folder of its own, with a PATH that holds no game.
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("demineur-batch-alone-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path lonely = folder / "demineur-batch";
    fs::copy_file(DEMINEUR_BATCH_EXE, lonely, fs::copy_options::overwrite_existing);

    const ProgramRun run = RunProgram(lonely.string(), {"--games", "2"}, {{"PATH", "/usr/bin:/bin"}}, 120);
    fs::remove_all(folder);

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("winmine.exe"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("PATH"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Won "), std::string::npos) << "no summary without a game: " << run.out;
    EXPECT_TRUE(games.New().empty());
}

TEST(BatchProgramOnX11, AWindowsDirectoryThatIsGoneIsNamedAndNothingIsStarted)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (DISPLAY, or the X fixture of ctest)";
    const StartedGames games;
    const std::string gone = "/nonexistent/demineur-windows-" + std::to_string(getpid());

    const ProgramRun run = RunProgram(DEMINEUR_BATCH_EXE, {"--games", "2"}, {{"WINDIR", gone}}, 120);

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Windows directory \"" + gone + "\""), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("within"), std::string::npos)
        << "the start failed at once, nothing was waited for: " << run.err;
    EXPECT_EQ(run.out.find("Won "), std::string::npos) << run.out;
    EXPECT_TRUE(games.New().empty());
}

} // namespace
