// SPDX-License-Identifier: MIT
// demineur-batch on a real X server: it finds no game window, starts
// winmine.exe itself from its own folder, plays a short batch through the
// pixels and prints the summary.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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

    // One line, one cause, in this system's words: where the game was
    // looked for, and no Windows directory.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "demineur-batch: no game window: none titled \"Minesweeper\" or \"Démineur\" is open, and "
                       "winmine.exe was not found (looked for in this program's folder, then ../libexec/demineur "
                       "beside it, then PATH).\n");
    EXPECT_EQ(run.out, "") << "no summary without a game";
    EXPECT_TRUE(games.New().empty());
}

TEST(BatchProgramOnX11, AWindowsDirectoryThatIsGoneIsNamedAndNothingIsStarted)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (DISPLAY, or the X fixture of ctest)";
    const StartedGames games;
    const std::string gone = "/nonexistent/demineur-windows-" + std::to_string(getpid());

    const ProgramRun run = RunProgram(DEMINEUR_BATCH_EXE, {"--games", "2"}, {{"WINDIR", gone}}, 120);

    // The game is found; the folder it was to start in is what is wrong,
    // and nothing was waited for.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "demineur-batch: no game window: none titled \"Minesweeper\" or \"Démineur\" is open, and "
                       "winmine.exe could not be started in \"" +
                           gone + "\" (WINDIR, else this program's folder): no such folder.\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(games.New().empty());
}

// Two players on one display. The first holds the display for its whole
// batch; it is stopped (SIGSTOP) after its first game, so that the second
// surely comes while it plays. The second touches nothing, says why and
// exits with 1; the first, continued, plays all its games, each counted
// once. A player killed outright (SIGKILL) leaves nothing behind: the next
// one plays.
TEST(BatchProgramOnX11, ASecondPlayerIsRefusedWhileTheFirstPlaysAndNotOnceTheFirstIsKilled)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (DISPLAY, or the X fixture of ctest)";
    const StartedGames games;
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("demineur-two-players-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const auto rowsOf = [](const fs::path& csv) {
        std::ifstream in(csv);
        std::stringstream text;
        text << in.rdbuf();
        return SplitLines(text.str());
    };
    const auto startPlayer = [&](const std::string& games, const fs::path& csv, std::FILE* out) {
        ProcessOptions options;
        options.environment = {{"LC_ALL", "C"}};
        options.out = out;
        options.quiet = true;
        options.noInput = true;
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{DEMINEUR_BATCH_EXE, "--games", games, "--csv", csv.string()}, options);
    };
    const auto hasPlayed = [&](const fs::path& csv) {
        return WaitUntil(std::chrono::seconds(120), [&] { return rowsOf(csv).size() >= 2; });
    };

    const fs::path firstCsv = folder / "first.csv";
    const fs::path firstOut = folder / "first.out";
    std::FILE* out = std::fopen(firstOut.c_str(), "w");
    ASSERT_NE(out, nullptr);
    const std::unique_ptr<ChildProcess> first = startPlayer("30", firstCsv, out);
    std::fclose(out);
    ASSERT_TRUE(first->started());
    ASSERT_TRUE(hasPlayed(firstCsv));
    first->Signal(SIGSTOP);
    const fs::path secondCsv = folder / "second.csv";
    const ProgramRun second =
        RunProgram(DEMINEUR_BATCH_EXE, {"--games", "3", "--csv", secondCsv.string()}, {{"LC_ALL", "C"}}, 120);
    first->Signal(SIGCONT);

    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.err,
              "demineur-batch: another batch is already playing on this display: this one does not start.\n");
    EXPECT_EQ(second.out, "");
    EXPECT_FALSE(fs::exists(secondCsv)) << "the second player played no game";

    ASSERT_EQ(first->WaitForExit(std::chrono::seconds(300)), 0);
    const std::vector<std::string> rows = rowsOf(firstCsv);
    ASSERT_EQ(rows.size(), 31u);
    long won = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) won += rows[i].find(",won,") != std::string::npos;
    std::ifstream firstLog(firstOut);
    std::stringstream firstText;
    firstText << firstLog.rdbuf();
    EXPECT_EQ(CountPrefixed(SplitLines(firstText.str()), "Won " + std::to_string(won) + " games out of 30 ("), 1u)
        << firstText.str();
    EXPECT_EQ(games.New().size(), 1u) << "one game window, the first player's";

    // Killed while it plays: its hold on the display goes with it.
    const fs::path killedCsv = folder / "killed.csv";
    const std::unique_ptr<ChildProcess> killed = startPlayer("1000", killedCsv, nullptr);
    ASSERT_TRUE(killed->started());
    ASSERT_TRUE(hasPlayed(killedCsv));
    killed->Signal(SIGKILL);
    EXPECT_EQ(killed->WaitForExit(std::chrono::seconds(60)), 128 + SIGKILL);
    const ProgramRun next = RunProgram(DEMINEUR_BATCH_EXE, {"--games", "2"}, {{"LC_ALL", "C"}}, 120);
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(CountPrefixed(SplitLines(next.out), "Won "), 1u) << next.out;
    fs::remove_all(folder);
}

} // namespace
