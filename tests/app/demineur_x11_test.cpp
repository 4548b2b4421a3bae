// SPDX-License-Identifier: MIT
// The program as a person uses it, on a real X server: start demineur,
// type the number of games, press "Jouer !" with mouse events sent to its
// window, and see that it starts winmine.exe, plays (the game's board
// changes) and answers throughout, and that closing it during a batch ends
// the program, and so does its window destroyed under it (under openbox).
#include <gtest/gtest.h> // before any X11 header, whose None and Bool are macros

#include <sys/types.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/painter.h"
#include "game/winmine_game.h"
#include "platform/win_values.h"
#include "platform/x11/x11_desktop.h"
#include "support/process.h"
#include "support/wait.h"
#include "support/x11_game_test.h"
#include "support/x11_windows.h" // WaitForWindowManager

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Where the controls are in the window's client area: the group box's
// place plus the control's place in it.
const int kGamesFieldX = 48 + 12, kGamesFieldY = 120 + 11;       // SpinEdit1 in GroupBox1 at (0, 0)
const int kPlayButtonX = 152 + 36, kPlayButtonY = 161 + 15 + 12; // Button1 in GroupBox3 at (0, 161)
// RGNiveau's third item in GroupBox1: in its row whether the style starts
// the group's contents at the layout's place or a few pixels lower.
const int kExpertX = 14 + 16, kExpertY = 40 + 64;

// A rectangle of the screen, in pixels.
struct ScreenRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool Overlaps(const ScreenRect& other) const
    {
        return std::min(left + width, other.left + other.width) > std::max(left, other.left) &&
               std::min(top + height, other.top + other.height) > std::max(top, other.top);
    }
};

// The test's own connection, to find windows and send them events.
class XClient {
public:
    // name: the display; null for $DISPLAY.
    explicit XClient(const char* name = nullptr) : display_(XOpenDisplay(name))
    {
        if (display_ == nullptr) return;
        netWmPid_ = XInternAtom(display_, "_NET_WM_PID", False);
        netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
        wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        netWmPing_ = XInternAtom(display_, "_NET_WM_PING", False);
        wmDeleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        // Answers to pings come back to the root window.
        XSelectInput(display_, root(), StructureNotifyMask);
    }
    ~XClient()
    {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    Display* display() const { return display_; }
    Window root() const { return DefaultRootWindow(display_); }

    std::string Title(Window window)
    {
        for (const Atom property : {netWmName_, static_cast<Atom>(XA_WM_NAME)}) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, window, property, 0, 256, False, AnyPropertyType, &type, &format, &count,
                                   &after, &data) == Success &&
                data != nullptr) {
                std::string title(reinterpret_cast<char*>(data), count);
                XFree(data);
                if (format == 8) return title;
            }
        }
        return {};
    }

    long Pid(Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(display_, window, netWmPid_, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr) {
            if (format == 32 && count == 1) pid = *reinterpret_cast<long*>(data);
            XFree(data);
        }
        return pid;
    }

    bool Viewable(Window window)
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    // Viewable top-level windows whose title is one of titles.
    std::vector<Window> WindowsTitled(const std::vector<std::string>& titles)
    {
        std::vector<Window> found;
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, root(), &rootReturn, &parent, &children, &count) == 0) return found;
        for (unsigned int i = 0; i < count; ++i) {
            if (!Viewable(children[i])) continue;
            const std::string title = Title(children[i]);
            for (const std::string& wanted : titles)
                if (title == wanted) found.push_back(children[i]);
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    // The windows a window manager manages (its _NET_CLIENT_LIST) whose
    // title is one of titles: under a window manager the programs' windows
    // are no longer the root's children but its frames'.
    std::vector<Window> ClientsTitled(const std::vector<std::string>& titles)
    {
        std::vector<Window> found;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, root(), XInternAtom(display_, "_NET_CLIENT_LIST", False), 0, 1024, False,
                               XA_WINDOW, &type, &format, &count, &after, &data) != Success ||
            data == nullptr)
            return found;
        const auto* clients = reinterpret_cast<const Window*>(data);
        for (unsigned long i = 0; format == 32 && i < count; ++i) {
            const std::string title = Title(clients[i]);
            for (const std::string& wanted : titles)
                if (title == wanted) found.push_back(clients[i]);
        }
        XFree(data);
        return found;
    }

    void Click(Window window, int x, int y)
    {
        for (const bool press : {true, false}) {
            XEvent event{};
            XButtonEvent& button = event.xbutton;
            button.type = press ? ButtonPress : ButtonRelease;
            button.display = display_;
            button.window = window;
            button.root = root();
            button.subwindow = 0;
            button.time = CurrentTime;
            button.x = x;
            button.y = y;
            int rootX = 0, rootY = 0;
            Window child = 0;
            XTranslateCoordinates(display_, window, root(), x, y, &rootX, &rootY, &child);
            button.x_root = rootX;
            button.y_root = rootY;
            button.state = press ? 0 : Button1Mask;
            button.button = Button1;
            button.same_screen = True;
            XSendEvent(display_, window, True, press ? ButtonPressMask : ButtonReleaseMask, &event);
        }
        XFlush(display_);
    }

    void Key(Window window, KeySym symbol)
    {
        for (const bool press : {true, false}) {
            XEvent event{};
            XKeyEvent& key = event.xkey;
            key.type = press ? KeyPress : KeyRelease;
            key.display = display_;
            key.window = window;
            key.root = root();
            key.time = CurrentTime;
            key.keycode = XKeysymToKeycode(display_, symbol);
            key.state = 0;
            key.same_screen = True;
            XSendEvent(display_, window, True, press ? KeyPressMask : KeyReleaseMask, &event);
        }
        XFlush(display_);
    }

    // What a window manager sends when the close button is pressed.
    void Close(Window window) { SendWmProtocol(window, wmDeleteWindow_, CurrentTime); }

    // Whether the window manager keeps the window above the others
    // (_NET_WM_STATE_ABOVE), as the batch asks for the game it placed.
    bool KeptAbove(Window window)
    {
        const Atom above = XInternAtom(display_, "_NET_WM_STATE_ABOVE", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                               &type, &format, &count, &after, &data) == Success &&
            data != nullptr) {
            const auto* states = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; format == 32 && i < count; ++i) found = found || states[i] == above;
            XFree(data);
        }
        return found;
    }

    // The window's own area on the screen, its frame aside.
    ScreenRect Area(Window window)
    {
        ScreenRect area;
        XWindowAttributes attributes{};
        Window child = 0;
        if (XGetWindowAttributes(display_, window, &attributes) == 0 ||
            XTranslateCoordinates(display_, window, root(), 0, 0, &area.left, &area.top, &child) == 0)
            return {};
        area.width = attributes.width;
        area.height = attributes.height;
        return area;
    }

    // What a window manager's "destroy" (xdotool windowclose) does: the
    // window is gone at once, without a word to its program.
    void Destroy(Window window)
    {
        XDestroyWindow(display_, window);
        XSync(display_, False);
    }

    // Sends _NET_WM_PING and waits for the window's answer: a window
    // answers once its program handles its events again.
    bool Ping(Window window, std::chrono::milliseconds bound)
    {
        const long serial = ++pingSerial_; // the answer carries it back
        SendWmProtocol(window, netWmPing_, serial, static_cast<long>(window));
        return WaitUntil(bound, [&] {
            while (XPending(display_) > 0) {
                XEvent answer{};
                XNextEvent(display_, &answer);
                if (answer.type == ClientMessage && answer.xclient.message_type == wmProtocols_ &&
                    static_cast<Atom>(answer.xclient.data.l[0]) == netWmPing_ && answer.xclient.data.l[1] == serial)
                    return true;
            }
            return false;
        });
    }

private:
    // A WM_PROTOCOLS message, as a window manager sends it.
    void SendWmProtocol(Window window, Atom protocol, long first, long second = 0)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = wmProtocols_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(protocol);
        event.xclient.data.l[1] = first;
        event.xclient.data.l[2] = second;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

    Display* display_;
    Atom netWmPid_ = None, netWmName_ = None, wmProtocols_ = None, netWmPing_ = None, wmDeleteWindow_ = None;
    long pingSerial_ = 0x5000;
};

const std::vector<std::string> kGameTitles = {"Minesweeper", "D\xC3\xA9mineur", "D\xE9mineur"};

// The board's squares as the game window shows them; empty when any of
// them cannot be read (the window is gone or covered).
std::vector<ColorRef> BoardPixels(Desktop& desktop, WndHandle game, int width, int height)
{
    std::vector<ColorRef> pixels;
    desktop.InvalidateRect(game, nullptr, 0);
    if (!desktop.UpdateWindow(game)) return {};
    const DcHandle dc = desktop.GetDC(game);
    for (int y = layout::kBoardTop; y < layout::SquareTop(height); ++y) {
        for (int x = layout::kBoardLeft; x < layout::SquareLeft(width); ++x) {
            const ColorRef colour = desktop.GetPixel(dc, x, y);
            if (colour == CLR_INVALID) {
                pixels.clear();
                break;
            }
            pixels.push_back(colour);
        }
    }
    desktop.ReleaseDC(game, dc);
    return pixels;
}

// A new game's board at the level: every square covered. Painted at that
// level, so that the expert board is compared with an expert board.
std::vector<ColorRef> FreshBoardPixels(GameLevel level)
{
    WinmineGame fresh(level, 1);
    PixelBuffer painted;
    fresh.Paint(painted);
    const LevelSize size = SizeOfLevel(level);
    std::vector<ColorRef> pixels;
    for (int y = layout::kBoardTop; y < layout::SquareTop(size.height); ++y)
        for (int x = layout::kBoardLeft; x < layout::SquareLeft(size.width); ++x) pixels.push_back(painted.At(x, y));
    return pixels;
}

class DemineurOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(client.display(), nullptr) << "no X display: run the x11 tests under scripts/with-xvfb.sh";
        std::string error;
        desktop = X11Desktop::Open(nullptr, &error);
        ASSERT_NE(desktop, nullptr) << error;
        ASSERT_TRUE(client.WindowsTitled(kGameTitles).empty())
            << "a game window is already open on this display; this test needs to see demineur start one";
    }

    void TearDown() override
    {
        // TearDown runs also when SetUp failed: without a display there is
        // nothing to end.
        if (client.display() == nullptr) return;
        // The game outlives the program that started it: end it too.
        for (const Window game : client.WindowsTitled(kGameTitles)) EndProcess(static_cast<pid_t>(client.Pid(game)));
    }

    // The window of the started program, once it shows.
    Window WaitForForm(const ChildProcess& program)
    {
        Window form = 0;
        WaitUntil(20s, [&] {
            for (const Window window : client.WindowsTitled({"Form1"}))
                if (client.Pid(window) == program.pid()) form = window;
            return form != 0 || !program.Running();
        });
        return form;
    }

    // Presses "Jouer !" and waits for the game window it starts.
    void PlayAndWaitForTheGame(Window form, std::vector<Window>& games)
    {
        client.Click(form, kPlayButtonX, kPlayButtonY);
        ASSERT_TRUE(WaitUntil(30s, [&] {
            games = client.WindowsTitled(kGameTitles);
            return !games.empty();
        })) << "no game window appeared: demineur did not start winmine.exe";
    }

    XClient client;
    std::unique_ptr<X11Desktop> desktop;
};

TEST_F(DemineurOnX11, PlayStartsTheGamePlaysTheBatchAndGivesTheWindowBack)
{
    ChildProcess program({DEMINEUR_EXE});
    ASSERT_TRUE(program.started());
    const Window form = WaitForForm(program);
    ASSERT_NE(form, 0u) << "demineur showed no window titled Form1";
    ASSERT_TRUE(client.Ping(form, 10s)) << "the idle window answers";

    // Two games: click into the games field, clear "100", type 2.
    client.Click(form, kGamesFieldX, kGamesFieldY);
    client.Key(form, XK_End);
    for (int i = 0; i < 3; ++i) client.Key(form, XK_BackSpace);
    client.Key(form, XK_2);
    ASSERT_TRUE(client.Ping(form, 10s));

    std::vector<Window> games;
    ASSERT_NO_FATAL_FAILURE(PlayAndWaitForTheGame(form, games));
    ASSERT_EQ(games.size(), 1u);

    // The batch plays on its own thread: the window answers at once. The
    // board is looked at once the two games are surely over.
    ASSERT_TRUE(client.Ping(form, 10s)) << "the window does not answer during the batch";
    EXPECT_TRUE(program.Running());
    std::this_thread::sleep_for(2s);

    const LevelSize beginner = SizeOfLevel(GameLevel::Beginner);
    const std::vector<ColorRef> played = BoardPixels(*desktop, games.front(), beginner.width, beginner.height);
    ASSERT_FALSE(played.empty()) << "the game's board cannot be read";
    EXPECT_NE(played, FreshBoardPixels(GameLevel::Beginner)) << "the board shows no move";

    // A second click plays again in the same game window.
    client.Click(form, kPlayButtonX, kPlayButtonY);
    ASSERT_TRUE(client.Ping(form, 10s)) << "the window does not answer during the second batch";
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(client.WindowsTitled(kGameTitles), games) << "the second batch used the open game";
    EXPECT_TRUE(program.Running());
}

// A long expert batch: the window answers the window manager's pings all
// through it (no "not responding"), and a click on its close button stops
// the batch and ends the program, leaving the game open.
TEST_F(DemineurOnX11, DuringABatchTheWindowAnswersAndItsCloseEndsTheProgram)
{
    ChildProcess program({DEMINEUR_EXE});
    ASSERT_TRUE(program.started());
    const Window form = WaitForForm(program);
    ASSERT_NE(form, 0u) << "demineur showed no window titled Form1";
    ASSERT_TRUE(client.Ping(form, 10s));

    client.Click(form, kExpertX, kExpertY);
    client.Click(form, kGamesFieldX, kGamesFieldY);
    client.Key(form, XK_End);
    for (int i = 0; i < 3; ++i) client.Key(form, XK_BackSpace);
    for (const KeySym digit : {XK_1, XK_0, XK_0, XK_0}) client.Key(form, digit);
    std::vector<Window> games;
    ASSERT_NO_FATAL_FAILURE(PlayAndWaitForTheGame(form, games));
    const LevelSize expert = SizeOfLevel(GameLevel::Expert);
    ASSERT_TRUE(WaitUntil(30s, [&] {
        const std::vector<ColorRef> board = BoardPixels(*desktop, games.front(), expert.width, expert.height);
        return !board.empty() && board != FreshBoardPixels(GameLevel::Expert);
    })) << "the expert batch does not play";

    // Bounds far above the few milliseconds a ping takes, yet far below a
    // batch of 1000 expert games: a window that only answers between
    // batches fails them all.
    for (int ping = 0; ping < 5; ++ping) {
        EXPECT_TRUE(client.Ping(form, 3s)) << "ping " << ping << " was not answered during the batch";
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(program.Running());

    client.Close(form);
    EXPECT_EQ(program.WaitForExit(10s), 0) << "the program did not end after its window was closed";
    EXPECT_EQ(client.WindowsTitled(kGameTitles), games) << "the game outlives the program";
}

// demineur on an X server of the test's own, under openbox, as a person's
// desktop has it, with a batch of 1000 games (far longer than a test)
// started from its window.
class DemineurUnderOpenbox : public ::testing::Test {
protected:
    // screen: Xvfb's "WIDTHxHEIGHTxDEPTH" (Xvfb's 100 dots per inch set its
    // millimetres, from which the game's place is computed).
    void StartBatch(const std::string& screen, bool expert)
    {
        server = std::make_unique<PrivateXServer>(screen);
        ASSERT_TRUE(server->started());
        client = std::make_unique<XClient>(server->name().c_str());
        ASSERT_NE(client->display(), nullptr);
        ProcessOptions onServer;
        onServer.environment = {{"DISPLAY", server->name()}};
        onServer.quiet = true;
        onServer.noInput = true;
        ProcessOptions openboxOptions = onServer;
        openboxOptions.searchPath = true;
        openbox = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"}, openboxOptions);
        ASSERT_TRUE(openbox->started());
        ASSERT_TRUE(WaitForWindowManager(client->display(), 20s)) << "openbox does not manage windows";

        program = std::make_unique<ChildProcess>(std::vector<std::string>{DEMINEUR_EXE}, onServer);
        ASSERT_TRUE(program->started());
        ASSERT_TRUE(WaitUntil(30s, [&] {
            for (const Window window : client->ClientsTitled({"Form1"}))
                if (client->Pid(window) == program->pid()) form = window;
            return form != 0 || !program->Running();
        })) << "demineur showed no window";
        ASSERT_NE(form, 0u);
        ASSERT_TRUE(client->Ping(form, 10s));

        if (expert) client->Click(form, kExpertX, kExpertY);
        client->Click(form, kGamesFieldX, kGamesFieldY);
        client->Key(form, XK_End);
        for (int i = 0; i < 3; ++i) client->Key(form, XK_BackSpace);
        for (const KeySym digit : {XK_1, XK_0, XK_0, XK_0}) client->Key(form, digit);
        client->Click(form, kPlayButtonX, kPlayButtonY);
        ASSERT_TRUE(WaitUntil(30s, [&] {
            games = client->ClientsTitled(kGameTitles);
            return !games.empty();
        })) << "the batch started no game";
        ASSERT_TRUE(program->Running());
    }

    void TearDown() override
    {
        if (client == nullptr || client->display() == nullptr) return;
        for (const Window game : games) EndProcess(static_cast<pid_t>(client->Pid(game)));
    }

    // Ended in the reverse order: the program, openbox, then the server.
    std::unique_ptr<PrivateXServer> server;
    std::unique_ptr<XClient> client;
    std::unique_ptr<ChildProcess> openbox;
    std::unique_ptr<ChildProcess> program;
    Window form = 0;
    std::vector<Window> games;
};

// The window destroyed under the program by the window manager during a
// batch: the batch stops and the program ends, as on a close, instead of
// playing on and then idling without a window.
TEST_F(DemineurUnderOpenbox, ItsWindowDestroyedDuringABatchEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(StartBatch("1280x1024x24", false));
    client->Destroy(form);
    EXPECT_EQ(program->WaitForExit(20s), 0) << "the program did not end after its window was destroyed";
}

// A 1024 x 768 screen (260 x 195 mm): the expert game at its usual place
// (195, 260) leaves no room beside it for the window; the game goes beside
// the window instead, and neither covers the other.
TEST_F(DemineurUnderOpenbox, OnASmallScreenTheExpertGameIsPutBesideTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartBatch("1024x768x24", true));
    const LevelSize expert = SizeOfLevel(GameLevel::Expert);
    ScreenRect formArea{}, gameArea{};
    // Placed by the batch once it is kept above.
    ASSERT_TRUE(WaitUntil(30s, [&] {
        return client->KeptAbove(games.front()) &&
               client->Area(games.front()).width == layout::ClientWidth(expert.width);
    })) << "the batch did not place an expert game";
    const bool clear = WaitUntil(10s, [&] {
        formArea = client->Area(form);
        gameArea = client->Area(games.front());
        return !formArea.Overlaps(gameArea);
    });
    EXPECT_TRUE(clear) << "the game at " << gameArea.left << "," << gameArea.top << " " << gameArea.width << "x"
                       << gameArea.height << " covers the window at " << formArea.left << "," << formArea.top << " "
                       << formArea.width << "x" << formArea.height;
    EXPECT_TRUE(program->Running());
}

} // namespace
