// SPDX-License-Identifier: MIT
#include <gtest/gtest.h> // before any X11 header, whose None and Bool are macros

#include "support/x11_game_test.h"

#include <signal.h>
#include <unistd.h>

#include <X11/Xatom.h>

#include <cstdio>

#include "game/painter.h"
#include "game/winmine_game.h"
#include "platform/win_values.h"

// Manages plain windows over a test's own Xlib connection, runs the game and private X servers as
// child processes, and compares the pixels a Desktop reads with those the model paints. Requests
// that change a window are followed by XSync, so the server has handled them before another
// connection is asked about the result. StartGame joins the parts in a fixed order: the process,
// its viewable window, then its top-most position.
TestDisplay::TestDisplay() : display_(XOpenDisplay(nullptr))
{
    if (display_ == nullptr)
        throw std::runtime_error("the X11 tests need DISPLAY: run them under scripts/with-xvfb.sh");
}

TestDisplay::~TestDisplay()
{
    // Not null here: a constructor that throws leaves no object to destroy.
    XCloseDisplay(display_);
}

Window TestDisplay::CreateWindow(Window parent, int x, int y, int width, int height, const std::string& title, bool map)
{
    const int screen = DefaultScreen(display_);
    const Window window =
        XCreateSimpleWindow(display_, parent, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                            BlackPixel(display_, screen), WhitePixel(display_, screen));
    // Titled before it is mapped, so a window manager finds the name when it first sees the
    // window.
    if (!title.empty()) SetProperty(window, "_NET_WM_NAME", "UTF8_STRING", title);
    if (map)
        MapAndWait(window);
    else
        XSync(display_, False);
    return window;
}

void TestDisplay::SetProperty(Window window, const char* property, const char* type, const std::string& bytes)
{
    // Format 8 makes the length a count of bytes, so the text goes out unconverted and without a
    // terminating zero. An earlier value is replaced.
    XChangeProperty(display_, window, XInternAtom(display_, property, False), XInternAtom(display_, type, False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
    XSync(display_, False);
}

void TestDisplay::MapAndWait(Window window)
{
    XMapWindow(display_, window);
    XSync(display_, False);
    // The answer is dropped: a window that stays hidden, such as a child of an unmapped parent,
    // costs the whole of kPatience and reports no failure here.
    WaitUntil(kPatience, [&] { return Viewable(window); });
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
    // The server does the translation, so the offset of any window manager frame is included.
    XTranslateCoordinates(display_, window, root(), 0, 0, &x, &y, &child);
}

bool TestDisplay::Viewable(Window window)
{
    XWindowAttributes attributes{};
    // Mapped is not enough: a window with an unmapped ancestor is IsUnviewable. A window already
    // destroyed gives 0, hence false.
    return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

namespace {

std::vector<std::string> GameCommand(const std::vector<std::string>& options)
{
    std::vector<std::string> argv{WINMINE_EXE};
    argv.insert(argv.end(), options.begin(), options.end());
    return argv;
}

ProcessOptions OnDisplay(const char* display)
{
    // With a null display the map stays empty and the child inherits DISPLAY.
    ProcessOptions options;
    // The child's own DISPLAY, without touching ours.
    if (display != nullptr) options.environment["DISPLAY"] = display;
    return options;
}

} // namespace

GameProcess::GameProcess(const std::vector<std::string>& options, const char* display)
    : ChildProcess(GameCommand(options), OnDisplay(display))
{
}

Window GameProcess::WaitForWindow(Display* display) const
{
    // The connection must be to the server the game draws on, otherwise this waits out kPatience
    // and gives None.
    return WaitForWindowOfProcess(display, pid(), kPatience);
}

PixelBuffer ReadClientArea(Desktop& desktop, WndHandle window)
{
    PixelBuffer pixels;
    WinRect rect{};
    // A failed call gives an empty buffer. The client area starts at (0, 0), so right and bottom
    // are its width and height.
    if (!desktop.GetClientRect(window, &rect)) return pixels;
    pixels.Resize(rect.right, rect.bottom);
    const DcHandle dc = desktop.GetDC(window);
    for (int y = 0; y < rect.bottom; ++y)
        for (int x = 0; x < rect.right; ++x) pixels.Set(x, y, desktop.GetPixel(dc, x, y));
    desktop.ReleaseDC(window, dc);
    return pixels;
}

// Does not repaint first, so the window must already show the model's state. The ASSERT lines
// leave only this function; the calling test goes on.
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
            // Counts each difference but describes the first five: 8 wrong pixels give five
            // located failures, then one from the final check showing 8.
            if (read != painted.At(x, y) && mismatches++ < 5)
                ADD_FAILURE() << "at (" << x << ", " << y << "): read " << std::hex << read << ", painted "
                              << painted.At(x, y);
        }
    }
    desktop.ReleaseDC(window, dc);
    EXPECT_EQ(mismatches, 0);
}

WinBool Repaint(Desktop& desktop, WndHandle window)
{
    WinRect rect{};
    desktop.GetClientRect(window, &rect);
    // Must come before UpdateWindow, which paints only what is marked invalid. The 0 leaves the
    // background unerased.
    desktop.InvalidateRect(window, &rect, 0);
    return desktop.UpdateWindow(window);
}

// Each early return leaves name_ empty, which is what started() tests.
PrivateXServer::PrivateXServer(const std::string& screen)
{
    int fds[2];
    if (pipe(fds) != 0) return;
    // -displayfd picks a free display and writes its number once it is up.
    ProcessOptions quietFromPath;
    quietFromPath.quiet = true;
    quietFromPath.searchPath = true;
    server_ =
        std::make_unique<ChildProcess>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                                                "0", screen, "-nolisten", "tcp", "-noreset"},
                                       quietFromPath);
    // With our copy of the write end open, the read below would never see end of file if the
    // server died before writing its number.
    close(fds[1]);
    if (!server_->started()) {
        close(fds[0]);
        return;
    }
    char number[32] = {};
    std::size_t length = 0;
    while (length < sizeof number - 1) {
        // Reads byte by byte up to the newline, which is not counted: "99\n" leaves length at 2
        // and the name becomes ":99". End of file or an error also ends the loop.
        const ssize_t got = read(fds[0], number + length, 1);
        if (got <= 0 || number[length] == '\n') break;
        ++length;
    }
    close(fds[0]);
    // Built by appending: GCC 12 at -O2 sees a false overlap in the
    // concatenation of two temporaries (-Wrestrict).
    if (length > 0) name_.append(":").append(number, length);
}

std::unique_ptr<X11Desktop> OpenTestDesktop()
{
    std::string error;
    std::unique_ptr<X11Desktop> desktop = X11Desktop::Open(nullptr, &error);
    // Runs while the fixture's members are initialised, so it records the failure and returns
    // null; SetUp then stops the test.
    if (!desktop) ADD_FAILURE() << error << " (run the x11 tests under scripts/with-xvfb.sh)";
    return desktop;
}

void X11GameTest::StartGame(std::vector<std::string> options)
{
    // On a second call the new process starts before the old one is ended by the assignment.
    game_ = std::make_unique<GameProcess>(std::move(options));
    window_ = game_->WaitForWindow(display_.get());
    ASSERT_NE(window_, None);
    ASSERT_TRUE(desktop_);
    // SWP_NOSIZE makes the zero sizes ignored, but the zero position counts: the window moves to
    // the screen's top-left corner.
    ASSERT_TRUE(desktop_->SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW));
}
