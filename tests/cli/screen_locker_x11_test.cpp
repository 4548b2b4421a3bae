// SPDX-License-Identifier: MIT
// demineur-batch beside a screen saver and a locker, as a person leaves a
// long batch running: on an X server of the test's own under openbox, a
// locker that locks once the idle time passes 3 s (i3lock, started by
// tests/support/idle_locker.sh) never locks during the batch, and a lock
// taken and released in the middle of a batch costs no game. A display
// whose own saver blanked it before the batch is played on; a stop during
// a wait before the first game prints the stop line and the summary.
#include <gtest/gtest.h> // before any X11 header, whose None and Bool are macros

#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <csignal>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/lines.h"
#include "support/process.h"
#include "support/wait.h"
#include "support/x11_game_test.h"
#include "support/x11_windows.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kLockedLine = "The screen is locked: the batch waits until it is unlocked.";
const std::string kUnlockedLine = "The screen is unlocked: the batch goes on.";

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t AbandonedLines(const std::vector<std::string>& lines)
{
    std::size_t count = 0;
    for (const std::string& line : lines) count += line.find("abandoned") != std::string::npos ? 1 : 0;
    return count;
}

// A private server under openbox, with the test's own connection, and a
// folder for what the test's programs write.
class ScreenLockerDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.started()) << "Xvfb could not be started";
        own_ = XOpenDisplay(server_.name().c_str());
        ASSERT_NE(own_, nullptr);
        windowManager_ = Start({"openbox", "--sm-disable"});
        ASSERT_TRUE(windowManager_->started());
        ASSERT_TRUE(WaitForWindowManager(own_, 20s)) << "openbox manages no window";
        folder_ = fs::temp_directory_path() / ("demineur-locker-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        locker_.reset();
        windowManager_.reset();
        if (own_ != nullptr) XCloseDisplay(own_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv, std::FILE* out = nullptr,
                                        const std::map<std::string, std::optional<std::string>>& environment = {})
    {
        ProcessOptions options;
        options.environment = environment;
        options.environment["DISPLAY"] = server_.name();
        options.searchPath = true;
        options.noInput = true;
        options.quiet = true;
        options.out = out;
        return std::make_unique<ChildProcess>(argv, options);
    }

    bool SaverOn()
    {
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        const bool on = XScreenSaverQueryInfo(own_, DefaultRootWindow(own_), info) != 0 && info->state == ScreenSaverOn;
        XFree(info);
        return on;
    }
    // Another client holds the keyboard: a locker has taken the screen.
    bool KeyboardHeldElsewhere()
    {
        const int grab = XGrabKeyboard(own_, DefaultRootWindow(own_), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (grab == GrabSuccess) XUngrabKeyboard(own_, CurrentTime);
        XSync(own_, False);
        return grab == AlreadyGrabbed || grab == GrabFrozen;
    }

    PrivateXServer server_;
    Display* own_ = nullptr;
    std::unique_ptr<ChildProcess> windowManager_;
    std::unique_ptr<ChildProcess> locker_;
    fs::path folder_;
};

// The saver after 3 s of idle time (xset s 3 0) and a locker on the idle
// time: synthetic clicks are no input, so before, the locker locked within
// seconds and the batch ended with exit 1 after 28 of 200 games, three
// games given up as unreadable.
TEST_F(ScreenLockerDesktop, AnIdleLockerNeverLocksDuringABatch)
{
    XSetScreenSaver(own_, 3, 0, PreferBlanking, AllowExposures);
    XSync(own_, False);
    const fs::path lockLog = folder_ / "locks.log";
    locker_ = Start({IDLE_LOCKER, "3000", lockLog.string()});
    ASSERT_TRUE(locker_->started());
    // The person starts the batch and leaves: the idle time starts there,
    // not when the server started (a server of the test's own has never
    // had any input).
    XResetScreenSaver(own_);
    XSync(own_, False);

    const ProgramRun run =
        RunProgram(DEMINEUR_BATCH_EXE, {"--games", "200", "--level", "expert"}, {{"DISPLAY", server_.name()}}, 1200);
    const std::vector<std::string> lines = SplitLines(run.out);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(CountPrefixed(lines, "Won "), 1u) << run.out;
    EXPECT_EQ(AbandonedLines(lines), 0u) << run.out;
    EXPECT_EQ(CountPrefixed(lines, "Played "), 0u) << run.out; // every game asked for
    EXPECT_EQ(ReadFile(lockLog), "");
    EXPECT_TRUE(locker_->Running()); // it was watching all along
}

// The person locks the screen for 7 s once the batch has played two games,
// then unlocks it. Before, the game in play was given up after its 10
// unreadable turns (about 5 s), with the cause "covered".
TEST_F(ScreenLockerDesktop, ALockTakenAndReleasedMidBatchCostsNoGame)
{
    const fs::path csv = folder_ / "games.csv";
    const fs::path outPath = folder_ / "out.txt";
    std::FILE* out = std::fopen(outPath.c_str(), "w");
    ASSERT_NE(out, nullptr);
    auto batch = Start({DEMINEUR_BATCH_EXE, "--games", "40", "--level", "expert", "--csv", csv.string()}, out);
    std::fclose(out);
    ASSERT_TRUE(batch->started());
    const auto rows = [&] { return SplitLines(ReadFile(csv)).size(); };
    ASSERT_TRUE(WaitUntil(
        std::chrono::minutes(5), [&] { return rows() >= 3 || !batch->Running(); }, 50ms));
    ASSERT_TRUE(batch->Running()) << "the batch ended before the lock: " << ReadFile(outPath);

    locker_ = Start({"i3lock", "-n"});
    ASSERT_TRUE(locker_->started()) << "i3lock could not be started (scripts/install-deps.sh)";
    std::this_thread::sleep_for(7s); // the lock's length: the fault itself, not a wait for something
    locker_.reset();

    EXPECT_EQ(batch->WaitForExit(std::chrono::minutes(15)), 0) << ReadFile(outPath);
    const std::vector<std::string> lines = SplitLines(ReadFile(outPath));
    EXPECT_EQ(AbandonedLines(lines), 0u) << ReadFile(outPath);
    EXPECT_EQ(CountLines(lines, kLockedLine), 1u) << ReadFile(outPath);
    EXPECT_EQ(CountLines(lines, kUnlockedLine), 1u) << ReadFile(outPath);
    const std::vector<std::string> csvLines = SplitLines(ReadFile(csv));
    ASSERT_EQ(csvLines.size(), 41u); // the header and every game
    for (std::size_t row = 1; row < csvLines.size(); ++row)
        EXPECT_TRUE(csvLines[row].find(",won,") != std::string::npos ||
                    csvLines[row].find(",lost,") != std::string::npos)
            << csvLines[row];
}

// The display's own saver blanked it before the batch, as it does on any
// display left idle (xset s 3 3, then nobody there). Nothing holds the
// screen: the batch ends the saver and plays every game. Before, it read
// the blank screen as locked and waited for ever ("The screen is locked:
// the batch waits until it is unlocked.", 0 of 20 games).
TEST_F(ScreenLockerDesktop, ADisplayBlankedByItsOwnSaverIsPlayedOn)
{
    XSetScreenSaver(own_, 3, 3, DefaultBlanking, DefaultExposures);
    XResetScreenSaver(own_);
    XSync(own_, False);
    ASSERT_TRUE(WaitUntil(std::chrono::seconds(30), [&] { return SaverOn(); }));

    const ProgramRun run =
        RunProgram(DEMINEUR_BATCH_EXE, {"--games", "20", "--level", "expert"}, {{"DISPLAY", server_.name()}}, 300);
    const std::vector<std::string> lines = SplitLines(run.out);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(CountLines(lines, kLockedLine), 0u) << run.out;
    EXPECT_EQ(CountPrefixed(lines, "Won "), 1u) << run.out;
    EXPECT_EQ(CountPrefixed(lines, "Played "), 0u) << run.out; // every game asked for
    EXPECT_EQ(AbandonedLines(lines), 0u) << run.out;
}

// A stop (SIGTERM) during a wait before the first game ends as a stop
// during play does: the stop line and the summary of the games played, on
// standard output to a file. The same signal twice from one sender (as a
// process that signals the program and then its process group sends it) is
// one stop. Before, the lock line reached the file only at the end, the
// summary never did, the signal sent twice killed the program with nothing
// written, and a stop during the game's start ended with "no game window".
struct WaitCase {
    const char* name;
    bool locked; // a locker holds the screen (and the server's saver is on); else the game never shows
    int signals; // SIGTERMs sent back to back
};

class StopDuringAWait : public ScreenLockerDesktop, public testing::WithParamInterface<WaitCase> {};

TEST_P(StopDuringAWait, PrintsTheStopLineAndTheSummary)
{
    const WaitCase& c = GetParam();
    // For the start: this program alone in a folder, beside a "game" that
    // never shows a window, and a PATH that holds no other.
    const fs::path batchExe = folder_ / "demineur-batch";
    const fs::path started = folder_ / "game.pid";
    fs::copy_file(DEMINEUR_BATCH_EXE, batchExe);
    {
        std::ofstream game(folder_ / "winmine.exe");
        game << "#!/bin/sh\necho $$ > '" << started.string() << "'\nexec sleep 60\n";
    }
    fs::permissions(folder_ / "winmine.exe", fs::perms::owner_all);
    if (c.locked) {
        locker_ = Start({"i3lock", "-n"});
        ASSERT_TRUE(locker_->started()) << "i3lock could not be started (scripts/install-deps.sh)";
        ASSERT_TRUE(WaitUntil(std::chrono::seconds(30), [&] { return KeyboardHeldElsewhere(); }));
        XForceScreenSaver(own_, ScreenSaverActive);
        XSync(own_, False);
    }
    const fs::path outPath = folder_ / "out.txt";
    std::FILE* out = std::fopen(outPath.c_str(), "w");
    ASSERT_NE(out, nullptr);
    auto batch = Start({batchExe.string(), "--games", "20", "--level", "expert"}, out, {{"PATH", "/usr/bin:/bin"}});
    std::fclose(out);
    ASSERT_TRUE(batch->started());

    // In the wait: the lock's line is in the file while the batch waits (a
    // generous bound; it comes at once), or the game was started.
    ASSERT_TRUE(WaitUntil(
        std::chrono::seconds(30),
        [&] { return c.locked ? ReadFile(outPath).find(kLockedLine) != std::string::npos : fs::exists(started); },
        50ms))
        << ReadFile(outPath);
    for (int i = 0; i < c.signals; ++i) batch->Signal(SIGTERM);
    const int status = batch->WaitForExit(std::chrono::seconds(60));
    if (!c.locked) {
        std::ifstream pid(started);
        pid_t game = 0;
        if (pid >> game) EndProcess(game);
    }

    EXPECT_EQ(status, 128 + SIGTERM) << ReadFile(outPath);
    const std::vector<std::string> lines = SplitLines(ReadFile(outPath));
    EXPECT_EQ(CountLines(lines, kLockedLine), c.locked ? 1u : 0u) << ReadFile(outPath);
    EXPECT_EQ(CountLines(lines, "Stopped by request: the batch stops after 0 of 20 games."), 1u) << ReadFile(outPath);
    EXPECT_EQ(CountLines(lines, "Won 0 games out of 0 (0.00 %)"), 1u) << ReadFile(outPath);
    EXPECT_EQ(CountLines(lines, "Played 0 of the 20 games asked for."), 1u) << ReadFile(outPath);
    EXPECT_EQ(CountPrefixed(lines, "No game window"), 0u) << ReadFile(outPath);
}

INSTANTIATE_TEST_SUITE_P(Waits, StopDuringAWait,
                         testing::Values(WaitCase{"LockedScreen", true, 1},
                                         WaitCase{"LockedScreenSignalledTwice", true, 2},
                                         WaitCase{"GamesStart", false, 1}),
                         [](const testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

} // namespace
