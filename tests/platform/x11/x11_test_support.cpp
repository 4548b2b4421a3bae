// SPDX-License-Identifier: MIT
#include <gtest/gtest.h> // before any X11 header, whose None and Bool are macros

#include "x11_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "game/painter.h"
#include "game/winmine_game.h"
#include "platform/win_values.h"

// Starts the processes the X11 tests need and reads windows back pixel by pixel to compare them
// with the model's own painting. SpawnArgs launches both the game and a private Xvfb, and the
// object that holds the pid also kills and reaps the child. TestDisplay makes plain windows on a
// connection of its own and ends its changes with an XSync, so that other connections find them
// done. StartGame sets the usual order: spawn, find the viewable window by pid, then move it to
// the top before its pixels are read.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// Bounds on waits for other processes; reaching one fails a test, it is
// never the measure of anything.
constexpr auto kPatience = std::chrono::seconds(10);
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// The test's own connection looks at windows that may have gone (a game
// just killed): its errors are expected and must not end the test program,
// as Xlib's default handler would. Installed before any desktop exists, so
// the desktop's handler passes the test connection's errors on to it.
int IgnoreTestConnectionError(Display*, XErrorEvent*)
{
    return 0;
}
// The comma expression runs XSetErrorHandler during static initialisation, before main; the
// handler is one for the whole process, not for each connection.
const bool kTestErrorHandlerInstalled = (XSetErrorHandler(IgnoreTestConnectionError), true);

// Gives the child's pid, or -1 when the spawn fails. The child inherits descriptors that are not
// close-on-exec, which PrivateXServer needs for its pipe, and the PATH search lets callers name
// env or Xvfb without a directory.
pid_t SpawnArgs(const std::vector<std::string>& args, bool quiet)
{
    // These pointers borrow the strings in args, so args must stay unchanged until the spawn
    // returns; the list has to end with a null pointer.
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

} // namespace

// A throw here means the destructor does not run, so XCloseDisplay is not given a null display.
TestDisplay::TestDisplay() : display_(XOpenDisplay(nullptr))
{
    if (display_ == nullptr)
        throw std::runtime_error("the X11 tests need DISPLAY: run them under scripts/with-xvfb.sh");
}

TestDisplay::~TestDisplay()
{
    XCloseDisplay(display_);
}

Window TestDisplay::CreateWindow(Window parent, int x, int y, int width, int height, const std::string& title, bool map)
{
    const int screen = DefaultScreen(display_);
    const Window window =
        XCreateSimpleWindow(display_, parent, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                            BlackPixel(display_, screen), WhitePixel(display_, screen));
    if (!title.empty()) SetProperty(window, "_NET_WM_NAME", "UTF8_STRING", title);
    if (map)
        MapAndWait(window);
    else
        XSync(display_, False);
    return window;
}

void TestDisplay::SetProperty(Window window, const char* property, const char* type, const std::string& bytes)
{
    // With format 8 the element count is the number of bytes, so the text needs no terminator.
    XChangeProperty(display_, window, XInternAtom(display_, property, False), XInternAtom(display_, type, False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
    XSync(display_, False);
}

void TestDisplay::MapAndWait(Window window)
{
    XMapWindow(display_, window);
    XSync(display_, False);
    // A window is viewable only when its ancestors are mapped too. Under an unmapped parent this
    // runs to the deadline and returns without reporting a failure.
    const auto deadline = Clock::now() + kPatience;
    while (!Viewable(window) && Clock::now() < deadline) std::this_thread::sleep_for(kPollInterval);
}

void TestDisplay::Unmap(Window window)
{
    XUnmapWindow(display_, window);
    XSync(display_, False);
}

void TestDisplay::Destroy(Window window)
{
    XDestroyWindow(display_, window);
    XSync(display_, False);
}

void TestDisplay::ScreenPosition(Window window, int& x, int& y)
{
    Window child = None;
    XTranslateCoordinates(display_, window, root(), 0, 0, &x, &y, &child);
}

bool TestDisplay::Viewable(Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

GameProcess::GameProcess(std::vector<std::string> options, const char* display)
{
    std::vector<std::string> args{WINMINE_EXE};
    args.insert(args.end(), options.begin(), options.end());
    // With display ":5" the command becomes env DISPLAY=:5 and then the game with its options. env
    // replaces itself with the game, so pid_ is still the game's own pid, the one WaitForWindow
    // searches for.
    if (display != nullptr) {
        // The child's own DISPLAY, without touching ours.
        args.insert(args.begin(), {"env", std::string("DISPLAY=") + display});
    }
    pid_ = SpawnArgs(args, false);
}

GameProcess::~GameProcess()
{
    // Once WaitForExit has reaped the child, its pid may belong to another process and must not be
    // signalled. SIGKILL also ends a game that a test left stopped.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

Window GameProcess::WaitForWindow(Display* display)
{
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        const Window window = FindWindowOfProcess(display, pid_);
        XWindowAttributes attributes{};
        // The window can go between the search and this query; the failed query just leads to
        // another round.
        if (window != None && XGetWindowAttributes(display, window, &attributes) != 0 &&
            attributes.map_state == IsViewable)
            return window;
        std::this_thread::sleep_for(kPollInterval);
    }
    return None;
}

void GameProcess::Signal(int signal)
{
    kill(pid_, signal);
}

int GameProcess::WaitForExit()
{
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            // An exit with code 3 gives 3; a death by SIGKILL, signal 9, gives 128 + 9 = 137. The
            // -1 below means the game outlived the wait and is left to the destructor.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return -1;
}

// Looks only at direct children of the root, from the bottom of the stack up, and returns the
// first whose _NET_WM_PID matches, or None.
Window FindWindowOfProcess(Display* display, pid_t pid)
{
    const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return None;
    Window found = None;
    for (unsigned i = 0; i < count && found == None; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Xlib hands back 32-bit property items as longs, which are 64 bits wide on many systems,
        // hence the cast to long and the mask. A window without the property still gives Success,
        // but with no items.
        if (XGetWindowProperty(display, children[i], netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data != nullptr && items == 1 && (*reinterpret_cast<long*>(data) & 0xFFFFFFFFL) == pid)
            found = children[i];
        if (data != nullptr) XFree(data);
    }
    if (children != nullptr) XFree(children);
    return found;
}

PixelBuffer ReadClientArea(Desktop& desktop, WndHandle window)
{
    PixelBuffer pixels;
    WinRect rect{};
    // A window that cannot be measured gives the empty buffer. The client rectangle starts at 0,
    // 0, so right and bottom are its width and height.
    if (!desktop.GetClientRect(window, &rect)) return pixels;
    pixels.Resize(rect.right, rect.bottom);
    const DcHandle dc = desktop.GetDC(window);
    for (int y = 0; y < rect.bottom; ++y)
        for (int x = 0; x < rect.right; ++x) pixels.Set(x, y, desktop.GetPixel(dc, x, y));
    desktop.ReleaseDC(window, dc);
    return pixels;
}

// The timer's three digits are left out, since a running game's clock can differ from the model's.
// The ASSERT lines leave only this function, so the caller goes on after a size mismatch.
void ExpectShowsModel(Desktop& desktop, WndHandle window, const WinmineGame& model)
{
    PixelBuffer painted;
    model.Paint(painted);
    WinRect rect{};
    ASSERT_TRUE(desktop.GetClientRect(window, &rect));
    ASSERT_EQ(rect.right, painted.width);
    ASSERT_EQ(rect.bottom, painted.height);
    const int boardWidth = model.field().width();
    const int timerLeft = layout::TimerLeft(boardWidth);
    const auto onTimer = [&](int x, int y) {
        return x >= timerLeft && x < timerLeft + 3 * layout::kDigitWidth && y >= layout::kCounterTop &&
               y < layout::kCounterTop + layout::kDigitHeight;
    };
    const DcHandle dc = desktop.GetDC(window);
    int mismatches = 0;
    for (int y = 0; y < painted.height; ++y) {
        for (int x = 0; x < painted.width; ++x) {
            if (onTimer(x, y)) continue;
            const ColorRef read = desktop.GetPixel(dc, x, y);
            // The counter moves only on a mismatch: with 8 wrong pixels, five are listed and the
            // final check reports 8.
            if (read != painted.At(x, y) && mismatches++ < 5)
                ADD_FAILURE() << "at (" << x << ", " << y << "): read " << std::hex << read << ", painted "
                              << painted.At(x, y);
        }
    }
    desktop.ReleaseDC(window, dc);
    EXPECT_EQ(mismatches, 0);
}

// Marks the whole client area as needing paint and then waits for it; the result is false when the
// game does not answer, as when it is stopped.
WinBool Repaint(Desktop& desktop, WndHandle window)
{
    WinRect rect{};
    desktop.GetClientRect(window, &rect);
    desktop.InvalidateRect(window, &rect, 0);
    return desktop.UpdateWindow(window);
}

PrivateXServer::PrivateXServer()
{
    int fds[2];
    if (pipe(fds) != 0) return;
    // -displayfd picks a free display and writes its number once it is up.
    const std::string fdArg = std::to_string(fds[1]);
    std::vector<std::string> args{"Xvfb",       "-displayfd", fdArg, "-screen", "0",
                                  "640x480x24", "-nolisten",  "tcp", "-noreset"};
    pid_ = SpawnArgs(args, true);
    // The parent's copy of the write end must be closed first: otherwise, if Xvfb died without
    // writing, the read below would never see end of file and would hang.
    close(fds[1]);
    if (pid_ <= 0) {
        close(fds[0]);
        return;
    }
    char number[32] = {};
    std::size_t length = 0;
    // Reads byte by byte up to the newline: "99" and a newline give length 2 and the name ":99".
    // End of file before any digit leaves the name empty.
    while (length < sizeof number - 1) {
        const ssize_t got = read(fds[0], number + length, 1);
        if (got <= 0 || number[length] == '\n') break;
        ++length;
    }
    close(fds[0]);
    // Built by appending: GCC 12 at -O2 sees a false overlap in the
    // concatenation of two temporaries (-Wrestrict).
    if (length > 0) name_.append(":").append(number, length);
}

PrivateXServer::~PrivateXServer()
{
    Kill();
}

void PrivateXServer::Kill()
{
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Makes a second call do nothing, so a test may kill the server itself before the destructor
    // does.
    pid_ = -1;
}

std::unique_ptr<X11Desktop> OpenTestDesktop()
{
    std::string error;
    std::unique_ptr<X11Desktop> desktop = X11Desktop::Open(nullptr, &error);
    if (!desktop) ADD_FAILURE() << error << " (run the x11 tests under scripts/with-xvfb.sh)";
    return desktop;
}

void X11GameTest::StartGame(std::vector<std::string> options)
{
    game_ = std::make_unique<GameProcess>(std::move(options));
    window_ = game_->WaitForWindow(display_.get());
    ASSERT_NE(window_, None);
    ASSERT_TRUE(desktop_);
    // SWP_NOSIZE keeps the game's size, so the two zero sizes are ignored; the window goes to the
    // screen's corner, above the others.
    ASSERT_TRUE(desktop_->SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW));
}
