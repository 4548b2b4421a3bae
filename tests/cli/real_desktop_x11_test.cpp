// SPDX-License-Identifier: MIT
// demineur-batch on desktops as users have them, each on an X server of the
// test's own, with and without a window manager (openbox): a window titled
// as the game that is not the game, a minimised game, a window kept over
// part of the board, a 16-bit and a 30-bit screen, wide screens and one
// that reports a television's size; a window manager that makes the game
// fill the screen (matchbox), and a game on another desktop, shaded, or left
// behind by a desktop switch or hidden by "show desktop" during the batch
// (openbox). With the person at the desktop (openbox): their keyboard
// focus, a screen that shrinks during a batch, the game left as it was
// found, and Esc typed into the window demineur. Under a tiling window
// manager (i3): the game under a floating window, and tiled beside a
// terminal that keeps the focus.
#include <gtest/gtest.h> // before the X11 headers, whose None and Bool are macros

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "screen/game_screen.h"
#include "support/child_games.h"
#include "support/lines.h"
#include "support/process.h"
#include "support/wait.h"
#include "support/x11_windows.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using layout::kBoardLeft;
using layout::kBoardTop;
constexpr int kSquare = layout::kSquareSize;

// Starts a program with the given environment and its output thrown away:
// none of the test's output is left open in it, since a child holding it
// would keep CTest waiting were the test to die. Its pid, or -1.
pid_t SpawnQuietly(const std::vector<std::string>& args, char* const* envp)
{
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Starts a program on the given display, its output thrown away.
pid_t Spawn(const std::vector<std::string>& args, const std::string& display)
{
    std::vector<std::string> environment{"DISPLAY=" + display};
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "DISPLAY=", 8) != 0) environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    return SpawnQuietly(args, envp.data());
}

// The stand-in games of this build running on the display.
std::vector<pid_t> GamesOn(const std::string& display)
{
    return GamesOnDisplay(WINMINE_EXE, display);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds patience = 10s)
{
    return WaitUntil(patience, condition, 20ms);
}

// An X server of the test's own (Xvfb) of the given depth, with openbox on
// it when asked, and the test's connection to it. Everything started on it
// ends with it.
class PrivateDesktop {
public:
    // size: the screen's pixels, "WIDTHxHEIGHT"; dpi 0: Xvfb's own, which
    // sets the screen's size in millimetres.
    // manager: the window manager's command line, when windowManager.
    PrivateDesktop(int depth, bool windowManager, const std::string& size = "1024x768", int dpi = 0,
                   const std::vector<std::string>& manager = {"openbox", "--sm-disable"})
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> args{"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                      "-screen",   "0",          size + "x" + std::to_string(depth),
                                      "-nolisten", "tcp",        "-noreset"};
        if (dpi > 0) args.insert(args.end(), {"-dpi", std::to_string(dpi)});
        server_ = SpawnQuietly(args, environ);
        close(fds[1]);
        std::string number;
        char c = 0;
        while (server_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        name_ = ":" + number;
        display_ = XOpenDisplay(name_.c_str());
        if (display_ == nullptr || !windowManager) return;
        windowManager_ = Spawn(manager, name_);
        managed_ = windowManager_ > 0 && WaitForWindowManager(display_, 10s);
    }
    ~PrivateDesktop()
    {
        for (const pid_t game : GamesOn(name_)) kill(game, SIGKILL);
        for (const pid_t child : started_) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (display_ != nullptr) XCloseDisplay(display_);
        for (const pid_t pid : {windowManager_, server_})
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
    }
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    // Up, and managed when a window manager was asked for.
    bool ready(bool windowManager) const { return display_ != nullptr && (!windowManager || managed_); }
    const std::string& name() const { return name_; }
    Display* display() const { return display_; }

    // winmine.exe on this display, once its window shows; 0 when it does not.
    Window StartGame()
    {
        const pid_t pid = Spawn({WINMINE_EXE}, name_);
        if (pid <= 0) return None;
        started_.push_back(pid);
        Window window = None;
        // Under a window manager, once it manages the window (WM_STATE):
        // it unmaps and maps again a window that showed before it took it.
        const bool shown = WaitFor(
            [&] {
                window = FindGame(DefaultRootWindow(display_));
                return window != None && Viewable(window) && (!managed_ || WmState(display_, window).has_value());
            },
            20s);
        return shown ? window : None;
    }

    // The first window titled "Minesweeper" that is the game's, depth first.
    Window FindGame(Window parent) { return FindTitled(parent, "Minesweeper"); }

    // The first window with that title, depth first (the look-alike aside).
    Window FindTitled(Window parent, const char* wanted)
    {
        Window root = None;
        Window up = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, parent, &root, &up, &children, &count) == 0) return None;
        Window found = None;
        for (unsigned i = 0; i < count && found == None; ++i) {
            char* title = nullptr;
            if (XFetchName(display_, children[i], &title) != 0 && title != nullptr) {
                if (std::strcmp(title, wanted) == 0 && children[i] != lookAlike_) found = children[i];
                XFree(title);
            }
            if (found == None) found = FindTitled(children[i], wanted);
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    bool Viewable(Window window)
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    void ScreenPosition(Window window, int& x, int& y)
    {
        Window child = None;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    }

    // A plain window titled as the game, on top, white or yellow (the colour
    // of the game's face), that counts the button presses it gets.
    Window OpenLookAlike(int x, int y, int width, int height, bool yellow = false)
    {
        const int screen = DefaultScreen(display_);
        const Visual* visual = DefaultVisual(display_, screen);
        const unsigned long background = yellow ? visual->red_mask | visual->green_mask : WhitePixel(display_, screen);
        lookAlike_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                                         static_cast<unsigned>(height), 0, BlackPixel(display_, screen), background);
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = x;
        hints.y = y;
        hints.width = width;
        hints.height = height;
        XSetWMNormalHints(display_, lookAlike_, &hints);
        XStoreName(display_, lookAlike_, "Minesweeper");
        XSelectInput(display_, lookAlike_, ButtonPressMask | ButtonReleaseMask);
        XMapRaised(display_, lookAlike_);
        XSync(display_, False);
        WaitFor([&] { return Viewable(lookAlike_); });
        return lookAlike_;
    }

    int ButtonPressesOnLookAlike()
    {
        XSync(display_, False);
        int presses = 0;
        XEvent event;
        while (XCheckWindowEvent(display_, lookAlike_, ButtonPressMask | ButtonReleaseMask, &event))
            presses += event.type == ButtonPress ? 1 : 0;
        return presses;
    }

    // An override-redirect window (above everything, managed or not) over
    // the given screen rectangle.
    Window Cover(int x, int y, int width, int height)
    {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = WhitePixel(display_, DefaultScreen(display_));
        const Window cover = XCreateWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                                           static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                           CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(display_, cover);
        XSync(display_, False);
        return cover;
    }

    bool Iconic(Window window) { return WmState(display_, window) == IconicState && !Viewable(window); }

    // An EWMH request to the window manager about window (None: the root).
    void AskWindowManager(Window window, const char* type, std::vector<long> data)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window == None ? DefaultRootWindow(display_) : window;
        event.xclient.message_type = XInternAtom(display_, type, False);
        event.xclient.format = 32;
        for (std::size_t i = 0; i < data.size() && i < 5; ++i) event.xclient.data.l[i] = data[i];
        XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XSync(display_, False);
    }

    // A CARDINAL property of window (None: the root), or -1.
    long Cardinal(Window window, const char* name)
    {
        return CardinalOf(display_, window == None ? DefaultRootWindow(display_) : window, name);
    }

    // Up to maxCount 32-bit items of a property of the given type (empty
    // when it is missing or of another type or format).
    static std::vector<unsigned long> PropertyItems(Display* display, Window window, const char* name, Atom type,
                                                    long maxCount)
    {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> items;
        if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, maxCount, False, type,
                               &actualType, &format, &count, &after, &data) == Success &&
            data != nullptr && actualType == type && format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            items.assign(values, values + count);
        }
        if (data != nullptr) XFree(data);
        return items;
    }

    static long CardinalOf(Display* display, Window window, const char* name)
    {
        const std::vector<unsigned long> items = PropertyItems(display, window, name, XA_CARDINAL, 1);
        return items.size() == 1 ? static_cast<long>(items[0] & 0xFFFFFFFFul) : -1;
    }

    bool HasNetState(Window window, const char* name) { return HasNetStateOf(display_, window, name); }

    static bool HasNetStateOf(Display* display, Window window, const char* name)
    {
        const std::vector<unsigned long> states = PropertyItems(display, window, "_NET_WM_STATE", XA_ATOM, 32);
        return std::find(states.begin(), states.end(), XInternAtom(display, name, False)) != states.end();
    }

private:
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    std::vector<pid_t> started_;
    std::string name_;
    Display* display_ = nullptr;
    bool managed_ = false;
    Window lookAlike_ = None;
};

ProgramRun RunBatchOn(const PrivateDesktop& desktop, std::vector<std::string> args)
{
    return RunProgram(DEMINEUR_BATCH_EXE, args, {{"DISPLAY", desktop.name()}, {"LC_ALL", "C"}}, 300);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The turns of a trace: each begins with the empty line that opens a turn.
std::vector<std::vector<std::string>> Turns(const std::string& out)
{
    std::vector<std::vector<std::string>> turns;
    for (const std::string& line : SplitLines(out)) {
        if (line.empty() || turns.empty()) turns.emplace_back();
        turns.back().push_back(line);
    }
    return turns;
}

class OnRealDesktop : public testing::TestWithParam<bool> {
protected:
    bool WithWindowManager() const { return GetParam(); }
};

std::string WindowManagerName(const testing::TestParamInfo<bool>& info)
{
    return info.param ? "Openbox" : "NoWindowManager";
}

// Runs a two-game batch with the look-alike open over the game already
// there, and checks what passing it over means: the batch says so, plays
// the game below it, starts no other, and never clicks or moves the
// look-alike. passedOver: the start of the line the batch writes.
void ExpectTheLookAlikePassedOverAndTheGamePlayed(PrivateDesktop& desktop, Window lookAlike,
                                                  const std::string& passedOver)
{
    int x0 = 0, y0 = 0;
    desktop.ScreenPosition(lookAlike, x0, y0);

    const ProgramRun run = RunBatchOn(desktop, {"--games", "2"});

    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, passedOver)) << run.out;
    EXPECT_TRUE(Contains(run.out, "Won ")) << run.out;
    EXPECT_EQ(GamesOn(desktop.name()).size(), 1u) << "the game already open was played, no other started";
    EXPECT_EQ(desktop.ButtonPressesOnLookAlike(), 0);
    int x1 = 0, y1 = 0;
    desktop.ScreenPosition(lookAlike, x1, y1);
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y1, y0);
}

TEST_P(OnRealDesktop, AWindowTitledAsTheGameThatIsNotTheGameIsPassedOverAndNeverClicked)
{
    PrivateDesktop desktop(24, WithWindowManager());
    ASSERT_TRUE(desktop.ready(WithWindowManager()));
    ASSERT_NE(desktop.StartGame(), None);
    // A terminal-sized window with the title, over the game.
    const Window lookAlike = desktop.OpenLookAlike(100, 100, 484, 316);

    ExpectTheLookAlikePassedOverAndTheGamePlayed(
        desktop, lookAlike,
        "A window titled \"Minesweeper\" was passed over: it does not show the game's face, so it is not the game.\n");
}

// A yellow window titled as the game shows the face's colours where the
// game shows its face: it is still passed over, and the game below it
// played.
TEST_P(OnRealDesktop, AYellowWindowTitledAsTheGameIsPassedOverAndNeverClicked)
{
    for (const auto& [width, height] : {std::pair{164, 207}, std::pair{500, 319}}) {
        SCOPED_TRACE(testing::Message() << "a yellow window of " << width << "x" << height);
        // A desktop each, with a game of its own under the look-alike.
        PrivateDesktop desktop(24, WithWindowManager());
        ASSERT_TRUE(desktop.ready(WithWindowManager()));
        ASSERT_NE(desktop.StartGame(), None);
        const Window lookAlike = desktop.OpenLookAlike(100, 100, width, height, true);

        ExpectTheLookAlikePassedOverAndTheGamePlayed(desktop, lookAlike,
                                                     "A window titled \"Minesweeper\" was passed over");
    }
}

// A window kept over the four left columns of the board (nine rows) for
// 2.5 s, a second after the batch starts: the turns that read the board in part click
// nothing, and play resumes when the window goes.
TEST_P(OnRealDesktop, NoTurnClicksOnABoardReadInPartAndPlayResumesWhenTheCoverGoes)
{
    PrivateDesktop desktop(24, WithWindowManager());
    ASSERT_TRUE(desktop.ready(WithWindowManager()));
    std::atomic<bool> covered{false};
    std::thread cover([&] {
        std::this_thread::sleep_for(1s);
        Display* display = XOpenDisplay(desktop.name().c_str());
        if (display == nullptr) return;
        // The test's own connection is idle while the batch runs.
        const Window game = desktop.FindGame(DefaultRootWindow(desktop.display()));
        if (game == None) {
            XCloseDisplay(display);
            return;
        }
        int x = 0, y = 0;
        Window child = None;
        XTranslateCoordinates(display, game, DefaultRootWindow(display), kBoardLeft, kBoardTop, &x, &y, &child);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
        const Window window =
            XCreateWindow(display, DefaultRootWindow(display), x, y, 4 * kSquare, 9 * kSquare, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(display, window);
        XSync(display, False);
        covered = true;
        std::this_thread::sleep_for(2500ms);
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    });

    // Intermediate games, so that the batch is still playing when the cover
    // comes a second in, however fast the display answers.
    const ProgramRun run = RunBatchOn(desktop, {"--games", "40", "--level", "intermediate", "--trace"});
    cover.join();

    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(covered) << "the game window was not found to cover";
    const auto turns = Turns(run.out);
    std::size_t halfRead = 0;
    std::size_t lastHalfRead = 0;
    for (std::size_t i = 0; i < turns.size(); ++i) {
        const bool unreadable = std::any_of(turns[i].begin(), turns[i].end(), [](const std::string& line) {
            return line.starts_with("MSI_ERROR: GetPlayState() cannot get symbol at");
        });
        if (!unreadable) continue;
        ++halfRead;
        lastHalfRead = i;
        EXPECT_EQ(std::count(turns[i].begin(), turns[i].end(), "Queue executed!"), 0) << "turn " << i;
    }
    EXPECT_GT(halfRead, 0u) << "the cover never lay over the board";
    // Within the bound: no game was given up, and play went on after it.
    EXPECT_FALSE(Contains(run.out, "this game is abandoned")) << run.out;
    std::size_t executedAfter = 0;
    for (std::size_t i = lastHalfRead + 1; i < turns.size(); ++i)
        executedAfter += static_cast<std::size_t>(std::count(turns[i].begin(), turns[i].end(), "Queue executed!"));
    EXPECT_GT(executedAfter, 0u);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, OnRealDesktop, testing::Values(false, true), WindowManagerName);

TEST(OnRealDesktopWithOpenbox, AMinimisedGameIsRestoredAndPlayedWithNoSecondGame)
{
    PrivateDesktop desktop(24, true);
    ASSERT_TRUE(desktop.ready(true));
    const Window game = desktop.StartGame();
    ASSERT_NE(game, None);
    const std::vector<pid_t> before = GamesOn(desktop.name());
    ASSERT_EQ(before.size(), 1u);
    XIconifyWindow(desktop.display(), game, DefaultScreen(desktop.display()));
    XSync(desktop.display(), False);
    ASSERT_TRUE(WaitFor([&] { return desktop.Iconic(game); }));

    const ProgramRun run = RunBatchOn(desktop, {"--games", "2"});

    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Won ")) << run.out;
    EXPECT_FALSE(Contains(run.out, "passed over")) << run.out;
    EXPECT_EQ(GamesOn(desktop.name()), before) << run.out;
    EXPECT_TRUE(desktop.Viewable(game));
}

TEST(OnRealDesktopWithOpenbox, AGameMinimisedDuringTheBatchIsRestoredAndPlayedOn)
{
    PrivateDesktop desktop(24, true);
    ASSERT_TRUE(desktop.ready(true));
    const Window game = desktop.StartGame();
    ASSERT_NE(game, None);
    // Minimised once the batch has taken the game (it asks for the game on
    // top when it connects): a batch of beginner games lasts about a second
    // on X11, so a fixed delay could miss it.
    std::thread minimise([&] {
        Display* display = XOpenDisplay(desktop.name().c_str());
        if (display == nullptr) return;
        const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
        const auto onTop = [&] {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            bool found = false;
            if (XGetWindowProperty(display, game, state, 0, 32, False, XA_ATOM, &type, &format, &count, &after,
                                   &data) == Success &&
                data != nullptr && format == 32) {
                const auto* atoms = reinterpret_cast<const unsigned long*>(data);
                found = std::find(atoms, atoms + count, above) != atoms + count;
            }
            if (data != nullptr) XFree(data);
            return found;
        };
        if (WaitUntil(kPatience, onTop, 2ms)) XIconifyWindow(display, game, DefaultScreen(display));
        XCloseDisplay(display);
    });

    const ProgramRun run = RunBatchOn(desktop, {"--games", "50"});
    minimise.join();

    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_FALSE(Contains(run.out, "abandoned")) << run.out;
    EXPECT_EQ(GamesOn(desktop.name()).size(), 1u) << run.out << run.err;
    EXPECT_TRUE(desktop.Viewable(game));
}

// Window managers that stretch or hide the game without minimising it.
// Under matchbox every window fills the screen, the game's fixed size
// notwithstanding; the game draws its own size at the top left. Under
// openbox (two desktops) the game is left on the other desktop, or shaded,
// before the batch, or the user switches to the other desktop during it, or
// asks to see the desktop (as the "show desktop" key or a panel's button
// does: every window hidden). Each time the game is played where it is
// (brought to the current desktop, unshaded, the desktop no longer shown),
// with no second game and no game given up.
enum class Hiding {
    FillsTheScreen,
    OnAnotherDesktop,
    Shaded,
    DesktopSwitchedDuringTheBatch,
    DesktopShownDuringTheBatch
};

struct HidingCase {
    const char* name;
    Hiding hiding;
    int games;
};

class HiddenGame : public testing::TestWithParam<HidingCase> {};

TEST_P(HiddenGame, AnExpertBatchPlaysTheGameWhereItIs)
{
    const HidingCase& c = GetParam();
    const bool matchbox = c.hiding == Hiding::FillsTheScreen;
    if (matchbox) {
        ASSERT_EQ(std::system("command -v matchbox-window-manager > /dev/null"), 0)
            << "matchbox-window-manager is not installed (scripts/install-deps.sh)";
    }
    PrivateDesktop desktop(24, true, "1024x768", 0,
                           matchbox ? std::vector<std::string>{"matchbox-window-manager"}
                                    : std::vector<std::string>{"openbox", "--sm-disable"});
    ASSERT_TRUE(desktop.ready(true));
    if (!matchbox) {
        desktop.AskWindowManager(None, "_NET_NUMBER_OF_DESKTOPS", {2});
        ASSERT_TRUE(WaitFor([&] { return desktop.Cardinal(None, "_NET_NUMBER_OF_DESKTOPS") == 2; }));
    }
    const Window game = desktop.StartGame();
    ASSERT_NE(game, None);
    const std::vector<pid_t> before = GamesOn(desktop.name());
    ASSERT_EQ(before.size(), 1u);
    constexpr long kSourcePager = 2;
    switch (c.hiding) {
    case Hiding::FillsTheScreen: {
        XWindowAttributes attributes{};
        ASSERT_TRUE(WaitFor([&] {
            return XGetWindowAttributes(desktop.display(), game, &attributes) != 0 &&
                   attributes.width > layout::ClientWidth(9) && attributes.height > layout::ClientHeight(9);
        })) << "the window manager did not stretch the game";
        break;
    }
    case Hiding::OnAnotherDesktop:
        desktop.AskWindowManager(game, "_NET_WM_DESKTOP", {1, kSourcePager});
        ASSERT_TRUE(WaitFor([&] { return desktop.Cardinal(game, "_NET_WM_DESKTOP") == 1 && !desktop.Viewable(game); }));
        break;
    case Hiding::Shaded:
        desktop.AskWindowManager(
            game, "_NET_WM_STATE",
            {1, static_cast<long>(XInternAtom(desktop.display(), "_NET_WM_STATE_SHADED", False)), 0, kSourcePager});
        ASSERT_TRUE(WaitFor([&] { return desktop.HasNetState(game, "_NET_WM_STATE_SHADED"); }));
        break;
    case Hiding::DesktopSwitchedDuringTheBatch:
    case Hiding::DesktopShownDuringTheBatch: break;
    }

    // The switch comes once the batch has taken the game (it pins it on
    // top when it connects) and has played a moment.
    std::atomic<bool> batchDone{false};
    std::atomic<bool> switchedDuringTheBatch{false};
    std::thread switcher;
    const bool showDesktop = c.hiding == Hiding::DesktopShownDuringTheBatch;
    if (c.hiding == Hiding::DesktopSwitchedDuringTheBatch || showDesktop)
        switcher = std::thread([&] {
            Display* display = XOpenDisplay(desktop.name().c_str());
            if (display == nullptr) return;
            if (WaitUntil(
                    kPatience, [&] { return PrivateDesktop::HasNetStateOf(display, game, "_NET_WM_STATE_ABOVE"); },
                    2ms)) {
                std::this_thread::sleep_for(300ms);
                XEvent event{};
                event.xclient.type = ClientMessage;
                event.xclient.window = DefaultRootWindow(display);
                event.xclient.message_type =
                    XInternAtom(display, showDesktop ? "_NET_SHOWING_DESKTOP" : "_NET_CURRENT_DESKTOP", False);
                event.xclient.format = 32;
                event.xclient.data.l[0] = 1;
                event.xclient.data.l[1] = CurrentTime;
                XSendEvent(display, DefaultRootWindow(display), False,
                           SubstructureRedirectMask | SubstructureNotifyMask, &event);
                XSync(display, False);
                switchedDuringTheBatch = !batchDone;
            }
            XCloseDisplay(display);
        });

    const ProgramRun run = RunBatchOn(desktop, {"--games", std::to_string(c.games), "--level", "expert"});
    batchDone = true;
    if (switcher.joinable()) switcher.join();

    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, " games out of " + std::to_string(c.games) + " (")) << run.out;
    EXPECT_FALSE(Contains(run.out, "passed over")) << run.out;
    EXPECT_FALSE(Contains(run.out, "minimised")) << run.out;
    EXPECT_FALSE(Contains(run.out, "abandoned")) << run.out;
    EXPECT_EQ(GamesOn(desktop.name()), before) << "the game already open was played, no other started";
    EXPECT_TRUE(desktop.Viewable(game));
    if (!matchbox) {
        EXPECT_FALSE(desktop.HasNetState(game, "_NET_WM_STATE_SHADED"));
        EXPECT_EQ(desktop.Cardinal(game, "_NET_WM_DESKTOP"), desktop.Cardinal(None, "_NET_CURRENT_DESKTOP"));
    }
    if (c.hiding == Hiding::DesktopSwitchedDuringTheBatch) {
        EXPECT_TRUE(switchedDuringTheBatch) << "the batch ended before the switch: the case was not tested";
        EXPECT_EQ(desktop.Cardinal(None, "_NET_CURRENT_DESKTOP"), 1);
    }
    if (showDesktop) {
        EXPECT_TRUE(switchedDuringTheBatch) << "the batch ended before the desktop was shown: the case was not tested";
        EXPECT_EQ(desktop.Cardinal(None, "_NET_SHOWING_DESKTOP"), 0) << "the game is shown again";
    }
}

INSTANTIATE_TEST_SUITE_P(
    WindowManagers, HiddenGame,
    testing::Values(HidingCase{"FillsTheScreenUnderMatchbox", Hiding::FillsTheScreen, 20},
                    HidingCase{"OnAnotherDesktopUnderOpenbox", Hiding::OnAnotherDesktop, 3},
                    HidingCase{"ShadedUnderOpenbox", Hiding::Shaded, 3},
                    // Enough games to outlast the switch on a fast machine.
                    HidingCase{"DesktopSwitchedDuringTheBatchUnderOpenbox", Hiding::DesktopSwitchedDuringTheBatch, 100},
                    HidingCase{"DesktopShownDuringTheBatchUnderOpenbox", Hiding::DesktopShownDuringTheBatch, 20}),
    [](const testing::TestParamInfo<HidingCase>& info) { return std::string(info.param.name); });

TEST(OnRealDesktopWithoutTrace, TheLineThatAbandonsAGameIsPrinted)
{
    PrivateDesktop desktop(24, false);
    ASSERT_TRUE(desktop.ready(false));
    ASSERT_NE(desktop.StartGame(), None);
    // The batch places the game with its top-left corner at (the screen's
    // height, its width) in millimetres; a window kept over its three left
    // columns from before the first click, raised again and again so that
    // the game's own raise does not hide it.
    Display* display = desktop.display();
    const int screen = DefaultScreen(display);
    const int left = DisplayHeightMM(display, screen) + kBoardLeft;
    const int top = DisplayWidthMM(display, screen) + kBoardTop;
    std::atomic<bool> done{false};
    std::thread cover([&] {
        Display* own = XOpenDisplay(desktop.name().c_str());
        if (own == nullptr) return;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        const Window window =
            XCreateWindow(own, DefaultRootWindow(own), left, top, 3 * kSquare, 9 * kSquare, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        XMapRaised(own, window);
        while (!done) {
            XRaiseWindow(own, window);
            XSync(own, False);
            std::this_thread::sleep_for(5ms);
        }
        XCloseDisplay(own);
    });

    const ProgramRun run = RunBatchOn(desktop, {"--games", "1"});
    done = true;
    cover.join();

    EXPECT_TRUE(Contains(run.out, "27 of the board's 81 squares could not be read for 10 turns (covered by another "
                                  "window or off the screen): this game is abandoned.\n"))
        << run.out;
    EXPECT_FALSE(Contains(run.out, "MSI_ERROR")) << "no trace without --trace";
}

// Screens on which the game's place from the screen's millimetres (height
// in mm as the left edge, width in mm as the top edge, in pixels) lies
// below the screen: two 1080p screens side by side, a 5K one, and a 1080p
// screen that reports a television's size. The batch brings the window onto
// the screen and plays every game.
struct ScreenCase {
    const char* name;
    const char* size;
    int dpi; // 0: Xvfb's own
    bool windowManager;
};

class OnScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(OnScreen, AnExpertBatchPlaysWithTheWindowWhollyOnTheScreen)
{
    const ScreenCase& c = GetParam();
    PrivateDesktop desktop(24, c.windowManager, c.size, c.dpi);
    ASSERT_TRUE(desktop.ready(c.windowManager));
    Display* display = desktop.display();
    const int screen = DefaultScreen(display);
    // The place from the millimetres does not fit: the case is worth testing.
    ASSERT_GT(DisplayWidthMM(display, screen) + layout::ClientHeight(16), DisplayHeight(display, screen));

    const ProgramRun run = RunBatchOn(desktop, {"--games", "3", "--level", "expert"});

    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, " games out of 3 (")) << run.out;
    EXPECT_FALSE(Contains(run.out, "could not be read")) << run.out;
    EXPECT_FALSE(Contains(run.out, "abandoned")) << run.out;
    EXPECT_EQ(GamesOn(desktop.name()).size(), 1u);
    const Window game = desktop.FindGame(DefaultRootWindow(display));
    ASSERT_NE(game, None);
    int x = 0, y = 0;
    desktop.ScreenPosition(game, x, y);
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + layout::ClientWidth(30), DisplayWidth(display, screen));
    EXPECT_LE(y + layout::ClientHeight(16), DisplayHeight(display, screen));
}

INSTANTIATE_TEST_SUITE_P(Screens, OnScreen,
                         testing::Values(ScreenCase{"TwoScreensSideBySide", "3840x1080", 0, false},
                                         ScreenCase{"TwoScreensSideBySideOpenbox", "3840x1080", 0, true},
                                         ScreenCase{"FiveK", "5120x1440", 0, false},
                                         // 40 dots per inch: 1219 x 686 mm, a television's size.
                                         ScreenCase{"TelevisionSizedOpenbox", "1920x1080", 40, true}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// A 30-bit screen (10 bits a channel) stores the game's colours in more
// bits than it paints them with: they read back exactly, and the batch plays.
TEST(OnThirtyBitScreen, TheBatchPlays)
{
    PrivateDesktop desktop(30, false);
    ASSERT_TRUE(desktop.ready(false));
    ASSERT_EQ(DefaultDepth(desktop.display(), DefaultScreen(desktop.display())), 30);

    const ProgramRun run = RunBatchOn(desktop, {"--games", "3"});

    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, " games out of 3 (")) << run.out;
    EXPECT_FALSE(Contains(run.out, "passed over")) << run.out;
    EXPECT_FALSE(Contains(run.out, "abandoned")) << run.out;
    EXPECT_EQ(GamesOn(desktop.name()).size(), 1u);
}

TEST(OnSixteenBitScreen, TheProgramsSaySoAtOnceAndExitWith1)
{
    PrivateDesktop desktop(16, false);
    ASSERT_TRUE(desktop.ready(false));

    const ProgramRun run = RunBatchOn(desktop, {"--games", "3"});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "16 bits per pixel")) << run.err;
    EXPECT_TRUE(Contains(run.err, "24 bits per pixel")) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_TRUE(GamesOn(desktop.name()).empty()) << "nothing is started on such a screen";
#ifdef DEMINEUR_EXE
    const ProgramRun window = RunProgram(DEMINEUR_EXE, {}, {{"DISPLAY", desktop.name()}}, 60);
    EXPECT_EQ(window.exitCode, 1);
    EXPECT_TRUE(Contains(window.err, "16 bits per pixel")) << window.err;
    EXPECT_TRUE(GamesOn(desktop.name()).empty());
#endif
}

// ---- sharing the desktop with the person at it --------------------------------

// The window that holds the focus, as the window manager says.
Window ActiveWindow(Display* display)
{
    const std::vector<unsigned long> items =
        PrivateDesktop::PropertyItems(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW, 1);
    return items.size() == 1 ? static_cast<Window>(items[0]) : None;
}

// Every value _NET_ACTIVE_WINDOW takes while the watch runs, as the server
// tells of each change, on a connection of the watch's own.
class ActiveWindowWatch {
public:
    explicit ActiveWindowWatch(const std::string& display) : thread_([this, display] { Run(display); }) {}
    ~ActiveWindowWatch() { Stop(); }
    ActiveWindowWatch(const ActiveWindowWatch&) = delete;
    ActiveWindowWatch& operator=(const ActiveWindowWatch&) = delete;

    // True once the watch hears of every change (or false when it could not
    // connect).
    bool WaitReady()
    {
        return WaitFor([&] { return ready_.load() || failed_.load(); }) && ready_;
    }
    std::vector<Window> Stop()
    {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        return seen_;
    }

private:
    void Run(const std::string& name)
    {
        Display* display = XOpenDisplay(name.c_str());
        if (display == nullptr) {
            failed_ = true;
            return;
        }
        const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
        XSync(display, False);
        ready_ = true;
        while (!done_) {
            while (XPending(display) > 0) {
                XEvent event{};
                XNextEvent(display, &event);
                if (event.type == PropertyNotify && event.xproperty.atom == active)
                    seen_.push_back(ActiveWindow(display));
            }
            std::this_thread::sleep_for(1ms);
        }
        XCloseDisplay(display);
    }

    std::atomic<bool> ready_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> done_{false};
    std::vector<Window> seen_;
    std::thread thread_; // last: it starts once the rest is built
};

// A window of the person at the desktop, managed by the window manager and
// given the focus by it; None when that does not happen.
Window OpenPersonsWindow(PrivateDesktop& desktop)
{
    Display* display = desktop.display();
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 700, 500, 300, 200, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "Notes");
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display, window, &hints);
    XMapWindow(display, window);
    XSync(display, False);
    if (!WaitFor([&] { return desktop.Viewable(window) && WmState(display, window).has_value(); })) return None;
    constexpr long kSourcePager = 2;
    desktop.AskWindowManager(window, "_NET_ACTIVE_WINDOW", {kSourcePager, CurrentTime, 0});
    return WaitFor([&] { return ActiveWindow(display) == window; }) ? window : None;
}

std::string Hex(const std::vector<Window>& windows)
{
    std::string text;
    char buffer[24];
    for (const Window window : windows) {
        std::snprintf(buffer, sizeof buffer, " 0x%lx", window);
        text += buffer;
    }
    return text;
}

// A thread that waits for the batch to take the game (it keeps it above
// the other windows while it plays), lets it play a moment, then acts on
// the display through a connection of its own. acted: whether it acted
// before the batch was over.
class DuringTheBatch {
public:
    DuringTheBatch(const std::string& display, Window game, std::chrono::milliseconds after,
                   std::function<bool(Display*)> act)
        : thread_([this, display, game, after, act] {
              Display* own = XOpenDisplay(display.c_str());
              if (own == nullptr) return;
              if (WaitUntil(
                      kPatience, [&] { return PrivateDesktop::HasNetStateOf(own, game, "_NET_WM_STATE_ABOVE"); },
                      2ms)) {
                  std::this_thread::sleep_for(after);
                  acted_ = act(own) && !batchDone_;
              }
              XCloseDisplay(own);
          })
    {
    }
    ~DuringTheBatch() { BatchDone(); }
    DuringTheBatch(const DuringTheBatch&) = delete;
    DuringTheBatch& operator=(const DuringTheBatch&) = delete;

    void BatchDone()
    {
        batchDone_ = true;
        if (thread_.joinable()) thread_.join();
    }
    bool acted() const { return acted_; }

private:
    std::atomic<bool> batchDone_{false};
    std::atomic<bool> acted_{false};
    std::thread thread_;
};

// The person works in a window of their own during an expert batch: the
// keyboard stays there the whole batch, also when the batch starts the
// game itself or has to bring it back from minimised, and every game is
// played all the same (the clicks, the new games and the level's command
// need no focus).
struct FocusCase {
    const char* name;
    bool gameOpenBefore;
    bool minimiseTheGame;
};

class PersonAtTheDesktop : public testing::TestWithParam<FocusCase> {};

// A batch of 20 games played whole in the one game window, with the
// person's window active throughout and at its end; `absent` is no part of
// what it printed.
void ExpectTwentyGamesWithTheFocusLeftOn(PrivateDesktop& desktop, const ProgramRun& run,
                                         const std::vector<Window>& active, Window person, const char* absent)
{
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, " games out of 20 (")) << run.out;
    EXPECT_FALSE(Contains(run.out, absent)) << run.out;
    EXPECT_EQ(GamesOn(desktop.name()).size(), 1u);
    for (const Window window : active) EXPECT_EQ(window, person) << "the active window went:" << Hex(active);
    EXPECT_EQ(ActiveWindow(desktop.display()), person);
}

TEST_P(PersonAtTheDesktop, KeepsTheKeyboardFocusForAWholeBatch)
{
    PrivateDesktop desktop(24, true, "1280x1024");
    ASSERT_TRUE(desktop.ready(true));
    const Window game = GetParam().gameOpenBefore ? desktop.StartGame() : None;
    ASSERT_EQ(game != None, GetParam().gameOpenBefore);
    const Window person = OpenPersonsWindow(desktop);
    ASSERT_NE(person, None) << "the window manager did not give the person's window the focus";
    ActiveWindowWatch watch(desktop.name());
    ASSERT_TRUE(watch.WaitReady());
    std::optional<DuringTheBatch> minimise;
    if (GetParam().minimiseTheGame)
        minimise.emplace(desktop.name(), game, 300ms, [game](Display* display) {
            XIconifyWindow(display, game, DefaultScreen(display));
            XSync(display, False);
            return true;
        });

    const ProgramRun run = RunBatchOn(desktop, {"--games", "20", "--level", "expert"});
    if (minimise) minimise->BatchDone();
    const std::vector<Window> active = watch.Stop();

    ExpectTwentyGamesWithTheFocusLeftOn(desktop, run, active, person, "abandoned");
    if (minimise) {
        EXPECT_TRUE(minimise->acted()) << "the batch ended before the game was minimised: the case was not tested";
        EXPECT_TRUE(desktop.Viewable(game));
    }
    EXPECT_NE(desktop.FindGame(DefaultRootWindow(desktop.display())), None);
}

INSTANTIATE_TEST_SUITE_P(Openbox, PersonAtTheDesktop,
                         testing::Values(FocusCase{"AWholeBatch", true, false},
                                         FocusCase{"TheBatchStartsTheGame", false, false},
                                         FocusCase{"TheGameMinimisedDuringTheBatch", true, true}),
                         [](const testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

// Gives the screen a new size through RandR, as choosing another resolution
// does: a mode of that size on the first output, then the screen's size.
bool SetScreenSize(Display* display, int width, int height)
{
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    if (resources == nullptr) return false;
    bool done = false;
    if (resources->noutput > 0 && resources->ncrtc > 0) {
        std::string name = std::to_string(width) + "x" + std::to_string(height);
        XRRModeInfo info{};
        info.width = static_cast<unsigned>(width);
        info.height = static_cast<unsigned>(height);
        info.hTotal = info.width;
        info.vTotal = info.height;
        info.dotClock = 60ul * info.width * info.height;
        info.name = name.data();
        info.nameLength = static_cast<unsigned>(name.size());
        const RRMode mode = XRRCreateMode(display, root, &info);
        XRRAddOutputMode(display, resources->outputs[0], mode);
        done = XRRSetCrtcConfig(display, resources, resources->crtcs[0], CurrentTime, 0, 0, mode, RR_Rotate_0,
                                &resources->outputs[0], 1) == RRSetConfigSuccess;
        // 96 dots per inch, as the server had it.
        XRRSetScreenSize(display, root, width, height, width * 254 / 960, height * 254 / 960);
        XSync(display, False);
    }
    XRRFreeScreenResources(resources);
    return done;
}

// The screen shrinks from 1920x1200 to 1024x768 during an expert batch:
// the game, placed for the larger screen, is placed again on the screen as
// it now is, and every game is played.
TEST(OnRealDesktopWithOpenbox, TheScreenShrinksDuringTheBatchAndEveryGameIsPlayed)
{
    PrivateDesktop desktop(24, true, "1920x1200");
    ASSERT_TRUE(desktop.ready(true));
    const Window game = desktop.StartGame();
    ASSERT_NE(game, None);
    DuringTheBatch shrink(desktop.name(), game, 700ms,
                          [](Display* display) { return SetScreenSize(display, 1024, 768); });

    const ProgramRun run = RunBatchOn(desktop, {"--games", "20", "--level", "expert"});
    shrink.BatchDone();

    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, " games out of 20 (")) << run.out;
    EXPECT_FALSE(Contains(run.out, "abandoned")) << run.out;
    EXPECT_TRUE(shrink.acted()) << "the batch ended before the screen shrank: the case was not tested";
    Display* display = desktop.display();
    XWindowAttributes screen{};
    ASSERT_NE(XGetWindowAttributes(display, DefaultRootWindow(display), &screen), 0);
    EXPECT_EQ(screen.width, 1024);
    EXPECT_EQ(screen.height, 768);
    int x = 0, y = 0;
    desktop.ScreenPosition(game, x, y);
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + layout::ClientWidth(30), screen.width);
    EXPECT_LE(y + layout::ClientHeight(16), screen.height);
}

// The batch keeps the game above the other windows while it plays, and
// takes that back when it ends, or when it is stopped (Ctrl+C): the game
// does not stay over the windows the person opens afterwards. A game that
// was kept above before the batch stays so.
struct LeftAsFoundCase {
    const char* name;
    bool aboveBefore;
    bool interrupted;
};

class GameLeftAsFound : public testing::TestWithParam<LeftAsFoundCase> {};

TEST_P(GameLeftAsFound, TheGameIsKeptAboveOnlyWhileTheBatchPlays)
{
    const LeftAsFoundCase& c = GetParam();
    PrivateDesktop desktop(24, true);
    ASSERT_TRUE(desktop.ready(true));
    const Window game = desktop.StartGame();
    ASSERT_NE(game, None);
    constexpr long kSourcePager = 2;
    if (c.aboveBefore) {
        desktop.AskWindowManager(
            game, "_NET_WM_STATE",
            {1, static_cast<long>(XInternAtom(desktop.display(), "_NET_WM_STATE_ABOVE", False)), 0, kSourcePager});
        ASSERT_TRUE(WaitFor([&] { return desktop.HasNetState(game, "_NET_WM_STATE_ABOVE"); }));
    }

    if (c.interrupted) {
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        ProcessOptions options;
        options.environment = {{"DISPLAY", desktop.name()}, {"LC_ALL", "C"}};
        options.out = out;
        options.quiet = true;
        options.noInput = true;
        ChildProcess batch({DEMINEUR_BATCH_EXE, "--games", "20", "--level", "expert"}, options);
        ASSERT_TRUE(batch.started());
        // Stopped once it has taken the game: it asks for its window on top
        // as it connects.
        ASSERT_TRUE(WaitFor([&] { return desktop.HasNetState(game, "_NET_WM_STATE_ABOVE"); }));
        if (c.aboveBefore) std::this_thread::sleep_for(500ms); // nothing to see: a moment into the batch
        batch.Signal(SIGINT);
        EXPECT_EQ(batch.WaitForExit(60s), 130);
        std::fclose(out);
    } else {
        const ProgramRun run = RunBatchOn(desktop, {"--games", "3", "--level", "expert"});
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    }
    // The window manager has handled every request the batch made once it
    // manages a window mapped after them.
    ASSERT_TRUE(WaitForWindowManager(desktop.display(), 10s));
    EXPECT_EQ(desktop.HasNetState(game, "_NET_WM_STATE_ABOVE"), c.aboveBefore);
}

INSTANTIATE_TEST_SUITE_P(Openbox, GameLeftAsFound,
                         testing::Values(LeftAsFoundCase{"AfterTheBatch", false, false},
                                         LeftAsFoundCase{"AfterCtrlC", false, true},
                                         LeftAsFoundCase{"KeptAboveBeforeStaysSo", true, false},
                                         LeftAsFoundCase{"KeptAboveBeforeStaysSoAfterCtrlC", true, true}),
                         [](const testing::TestParamInfo<LeftAsFoundCase>& info) {
                             return std::string(info.param.name);
                         });

// The person's window fills the screen and has the focus (openbox keeps a
// focused full-screen window above every other, the game's top-most one
// included): the game cannot be read. Each batch says why in one line,
// true, and starts no second game beside it: one game on the display
// however often the person tries.
TEST(OnRealDesktopWithOpenbox, AGameKeptUnderAFullScreenWindowIsSaidCoveredAndNoSecondGameStarts)
{
    PrivateDesktop desktop(24, true, "1280x1024");
    ASSERT_TRUE(desktop.ready(true));
    Display* display = desktop.display();
    ASSERT_NE(desktop.StartGame(), None);
    const int screen = DefaultScreen(display);
    const Window person = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1280, 1024, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, person, "Slides");
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(display, person, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&fullScreen), 1);
    XMapWindow(display, person);
    XSync(display, False);
    ASSERT_TRUE(WaitFor([&] { return desktop.Viewable(person) && WmState(display, person).has_value(); }));
    desktop.AskWindowManager(person, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0});
    ASSERT_TRUE(WaitFor([&] { return ActiveWindow(display) == person; }));

    const std::string covered =
        "A window titled \"Minesweeper\" was passed over: the game window is covered by another "
        "window that the window manager keeps above it.\n";
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ProgramRun run = RunBatchOn(desktop, {"--games", "3", "--level", "expert"});
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        EXPECT_EQ(run.out, covered) << "attempt " << attempt;
        EXPECT_TRUE(Contains(run.err, "no second game is started")) << run.err;
        EXPECT_EQ(GamesOn(desktop.name()).size(), 1u) << "attempt " << attempt;
    }
    EXPECT_EQ(ActiveWindow(display), person);
}

// ---- a tiling window manager (i3) -------------------------------------------

// An i3 configuration of the test's own: no bar, no first-start dialog, the
// focus not following the mouse; extra lines (window rules) after. The file
// goes with the object.
class I3Config {
public:
    explicit I3Config(const std::string& extra)
    {
        char name[] = "/tmp/demineur-i3-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) return;
        close(fd);
        path_ = name;
        std::ofstream(path_) << "# i3 config file (v4)\n"
                                "font pango:monospace 8\n"
                                "focus_follows_mouse no\n"
                             << extra;
    }
    ~I3Config()
    {
        if (!path_.empty()) std::remove(path_.c_str());
    }
    I3Config(const I3Config&) = delete;
    I3Config& operator=(const I3Config&) = delete;

    std::vector<std::string> Command() const { return {"i3", "-c", path_}; }

private:
    std::string path_;
};

// A window of the person's that i3 floats (a dialog), at the centre of the
// screen, where i3 also opens the game it floats; None when i3 does not
// give it the focus.
Window OpenFloatingDialogAtTheCentre(PrivateDesktop& desktop, int width, int height)
{
    Display* display = desktop.display();
    const int screen = DefaultScreen(display);
    const int x = (DisplayWidth(display, screen) - width) / 2;
    const int y = (DisplayHeight(display, screen) - height) / 2;
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "Notes");
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints(display, window, &hints);
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialog), 1);
    XMapWindow(display, window);
    XSync(display, False);
    return WaitFor([&] { return desktop.Viewable(window) && ActiveWindow(display) == window; }) ? window : None;
}

// i3 floats the game (its size is fixed) at the centre of the screen, below
// the person's floating window that has the focus: the batch brings it up
// without taking the focus and plays every game, in the one game it started.
TEST(OnI3, TheGameStartedUnderAFloatingWindowIsPlayedAndTheFocusStays)
{
    const I3Config config("");
    PrivateDesktop desktop(24, true, "1280x1024", 0, config.Command());
    ASSERT_TRUE(desktop.ready(true));
    const Window dialog = OpenFloatingDialogAtTheCentre(desktop, 600, 400);
    ASSERT_NE(dialog, None) << "i3 did not give the floating window the focus";
    ActiveWindowWatch watch(desktop.name());
    ASSERT_TRUE(watch.WaitReady());

    const ProgramRun run = RunBatchOn(desktop, {"--games", "20", "--level", "expert"});
    const std::vector<Window> active = watch.Stop();

    ExpectTwentyGamesWithTheFocusLeftOn(desktop, run, active, dialog, "passed over");
}

// Every point of a row or a column of the window, beyond the game's own
// size, as the window shows it.
bool ShowsLightGreyBeyondTheGame(Display* display, Window window, int gameWidth, int gameHeight)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
    if (attributes.width <= gameWidth && attributes.height <= gameHeight) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const unsigned long grey = (0xC0ul << 16) | (0xC0ul << 8) | 0xC0ul; // 24-bit TrueColor
    bool greyEverywhere = true;
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            if ((x >= gameWidth || y >= gameHeight) && (XGetPixel(image, x, y) & 0xFFFFFF) != grey)
                greyEverywhere = false;
    XDestroyImage(image);
    return greyEverywhere;
}

// The game tiled beside a terminal that has the focus, in the space i3
// gives it (larger than the game): the keys the person types during the
// batch all reach the terminal (typed into the game, 1, 2 and 3 would
// change its level), the focus never moves to the game, and the game's
// window shows nothing stale beyond its board.
TEST(OnI3, TheGameTiledBesideAFocusedTerminalNeverTakesTheFocus)
{
    const I3Config config("for_window [class=\"Winmine\"] floating disable\n");
    PrivateDesktop desktop(24, true, "1280x1024", 0, config.Command());
    ASSERT_TRUE(desktop.ready(true));
    Display* display = desktop.display();
    const Window game = desktop.StartGame();
    ASSERT_NE(game, None);
    char typedName[] = "/tmp/demineur-typed-XXXXXX";
    const int typedFd = mkstemp(typedName);
    ASSERT_GE(typedFd, 0);
    close(typedFd);
    const std::string typedPath = typedName;
    const pid_t terminal =
        Spawn({"xterm", "-class", "DemineurTerm", "-e", "sh", "-c", "cat >" + typedPath}, desktop.name());
    ASSERT_GT(terminal, 0) << "xterm is not installed (scripts/install-deps.sh)";
    Window focused = None;
    ASSERT_TRUE(WaitFor([&] {
        focused = ActiveWindow(display);
        return focused != None && focused != game;
    })) << "i3 did not give the terminal the focus";
    ActiveWindowWatch watch(desktop.name());
    ASSERT_TRUE(watch.WaitReady());

    // The person types a line every 100 ms while the batch plays.
    std::atomic<bool> batchDone{false};
    std::atomic<int> linesTyped{0};
    std::thread person([&] {
        Display* own = XOpenDisplay(desktop.name().c_str());
        if (own == nullptr) return;
        while (!batchDone) {
            for (const KeySym key : {XK_1, XK_2, XK_3, XK_Return}) {
                XTestFakeKeyEvent(own, XKeysymToKeycode(own, key), True, CurrentTime);
                XTestFakeKeyEvent(own, XKeysymToKeycode(own, key), False, CurrentTime);
            }
            XSync(own, False);
            ++linesTyped;
            std::this_thread::sleep_for(100ms);
        }
        XCloseDisplay(own);
    });
    const ProgramRun run = RunBatchOn(desktop, {"--games", "20", "--level", "expert"});
    batchDone = true;
    person.join();
    const std::vector<Window> active = watch.Stop();

    ExpectTwentyGamesWithTheFocusLeftOn(desktop, run, active, focused, "board, not the expert board");
    const auto typedLines = [&] {
        std::ifstream typed(typedPath);
        int lines = 0;
        for (std::string line; std::getline(typed, line);) lines += line == "123" ? 1 : 0;
        return lines;
    };
    EXPECT_TRUE(WaitFor([&] { return typedLines() == linesTyped; }))
        << typedLines() << " of " << linesTyped << " lines reached the terminal";
    EXPECT_GT(linesTyped, 0);

    XSizeHints hints{};
    long supplied = 0;
    // Its size declared fixed, at the level the batch chose (it opened at
    // the beginner's): what makes a tiling manager float it by default.
    ASSERT_TRUE(XGetWMNormalHints(display, game, &hints, &supplied) != 0);
    EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
    EXPECT_EQ(hints.min_width, layout::ClientWidth(30));
    EXPECT_EQ(hints.max_width, layout::ClientWidth(30));
    EXPECT_EQ(hints.min_height, layout::ClientHeight(16));
    EXPECT_EQ(hints.max_height, layout::ClientHeight(16));
    EXPECT_TRUE(ShowsLightGreyBeyondTheGame(display, game, layout::ClientWidth(30), layout::ClientHeight(16)));
    kill(terminal, SIGKILL);
    waitpid(terminal, nullptr, 0);
    std::remove(typedPath.c_str());
}

#ifdef DEMINEUR_EXE
// Real input, as a person's mouse and keyboard give it (XTest).
void ClickAt(Display* display, int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XSync(display, False);
}

void Type(Display* display, KeySym key, KeySym modifier = NoSymbol)
{
    const KeyCode modifierCode = modifier == NoSymbol ? 0 : XKeysymToKeycode(display, modifier);
    if (modifierCode != 0) XTestFakeKeyEvent(display, modifierCode, True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
    if (modifierCode != 0) XTestFakeKeyEvent(display, modifierCode, False, CurrentTime);
    XSync(display, False);
}

// What a Ctrl+C in the window puts on the clipboard: the clipboard is taken
// first, so that what is read is the copy's and not an older text. Empty
// when nothing was copied.
std::string CopyWithCtrlC(Display* display)
{
    const Window root = DefaultRootWindow(display);
    const Window requestor = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "DEMINEUR_TEST_COPY", False);
    XSetSelectionOwner(display, clipboard, requestor, CurrentTime);
    Type(display, XK_c, XK_Control_L);
    std::string text;
    if (WaitFor([&] { return XGetSelectionOwner(display, clipboard) != requestor; }, 5s)) {
        XConvertSelection(display, clipboard, utf8, property, requestor, CurrentTime);
        XFlush(display);
        WaitFor(
            [&] {
                XEvent event{};
                if (!XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event)) return false;
                if (event.xselection.property != None) {
                    Atom type = None;
                    int format = 0;
                    unsigned long count = 0, after = 0;
                    unsigned char* data = nullptr;
                    if (XGetWindowProperty(display, requestor, property, 0, 1 << 16, True, AnyPropertyType, &type,
                                           &format, &count, &after, &data) == Success &&
                        data != nullptr && format == 8)
                        text.assign(reinterpret_cast<const char*>(data), count);
                    if (data != nullptr) XFree(data);
                }
                return true;
            },
            5s);
    }
    XDestroyWindow(display, requestor);
    XSync(display, False);
    return text;
}

// The last lines of the window's log, newest first, copied as a person
// copies them: a click in the log, End, then Ctrl+C on each line going up.
std::vector<std::string> LogTail(Display* display, int logX, int logY, int lines)
{
    ClickAt(display, logX, logY);
    Type(display, XK_End);
    std::vector<std::string> tail;
    for (int line = 0; line < lines; ++line) {
        tail.push_back(CopyWithCtrlC(display));
        Type(display, XK_Up);
    }
    return tail;
}

// A person starts an expert batch in the window, clicks the window's log
// and presses Esc on the keyboard: the batch stops with its stop line and
// its summary, and the keyboard stays in the window all along.
TEST(DemineurWithOpenbox, EscTypedInTheWindowStopsTheBatchAndTheFocusStaysThere)
{
    PrivateDesktop desktop(24, true, "1280x1024");
    ASSERT_TRUE(desktop.ready(true));
    Display* display = desktop.display();
    const Window root = DefaultRootWindow(display);
    ProcessOptions options;
    options.environment = {{"DISPLAY", desktop.name()}};
    options.quiet = true;
    options.noInput = true;
    ChildProcess program({DEMINEUR_EXE}, options);
    ASSERT_TRUE(program.started());
    Window form = None;
    ASSERT_TRUE(WaitFor(
        [&] {
            form = desktop.FindTitled(root, "Form1");
            return form != None && desktop.Viewable(form) && WmState(display, form).has_value();
        },
        30s))
        << "demineur showed no window";
    // Points of the window's client area: "Expert", "Jouer !", the log.
    const auto screenPoint = [&](int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = None;
        XTranslateCoordinates(display, form, root, x, y, &rootX, &rootY, &child);
        return std::pair{rootX, rootY};
    };
    const auto [expertX, expertY] = screenPoint(14 + 16, 40 + 64);
    const auto [playX, playY] = screenPoint(152 + 36, 161 + 15 + 12);
    const auto [logX, logY] = screenPoint(200, 400);
    ClickAt(display, expertX, expertY);
    ClickAt(display, playX, playY);
    Window game = None;
    ASSERT_TRUE(WaitFor(
        [&] {
            game = desktop.FindGame(root);
            return game != None && desktop.HasNetState(game, "_NET_WM_STATE_ABOVE");
        },
        30s))
        << "the batch took no game";

    ClickAt(display, logX, logY);
    ASSERT_TRUE(WaitFor([&] { return ActiveWindow(display) == form; })) << "the click did not focus the window";
    ActiveWindowWatch watch(desktop.name());
    ASSERT_TRUE(watch.WaitReady());
    Type(display, XK_Escape);
    std::vector<std::string> tail;
    const auto stopLine = [&] {
        return std::find_if(tail.begin(), tail.end(), [](const std::string& line) {
            return line.starts_with("Stopped by request: the batch stops after ") && line.ends_with(" of 100 games.");
        });
    };
    // Read again until the stop shows, for a bound far above the turn that
    // the batch ends, and below the hundred games.
    const bool stopped = WaitFor(
        [&] {
            tail = LogTail(display, logX, logY, 12);
            return stopLine() != tail.end();
        },
        60s);
    const std::vector<Window> active = watch.Stop();

    std::string shown;
    for (const std::string& line : tail) shown += line + "\n";
    ASSERT_TRUE(stopped) << "newest first:\n" << shown;
    EXPECT_TRUE(std::any_of(tail.begin(), stopLine(), [](const std::string& line) { return line.starts_with("Won "); }))
        << "no summary after the stop line; newest first:\n"
        << shown;
    for (const Window window : active) EXPECT_EQ(window, form) << "the active window went:" << Hex(active);
    EXPECT_EQ(ActiveWindow(display), form);
    EXPECT_TRUE(program.Running()) << "the window stays open after the stop";
}
#endif

} // namespace
