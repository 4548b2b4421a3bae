// SPDX-License-Identifier: MIT
// Checks Win32Desktop's one-image-per-change reading against the plain
// calls, under Wine, on the stand-in game titled "Minesweeper" (started by
// the test with a seed). For each state of the game it reads every square,
// the mines-left counter, the face and a grid of points over and around
// the client area through the desktop, as the interactor does (repaint,
// GetDC, GetPixel), then the same points with a fresh InvalidateRect,
// UpdateWindow, GetDC and one GetPixel each, and counts the points that
// differ. The states: each level new, squares opened and flagged, lost,
// started again with F2, the window partly off the screen and partly under
// another window, and a change made after a capture (a click, a key, a
// move) must show in the next reading.
//   capture_probe.exe states     every state above; exit 1 on any difference
//   capture_probe.exe compare    the state the game shows now (after a batch)
//   capture_probe.exe timing     where the time of a reading after a change goes
//   capture_probe.exe dpi        the display's dots per inch, as a DPI-aware
//                                program sees them ("144 dpi")
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/codes.h"
#include "platform/win32/win32_desktop.h"
#include "screen/game_screen.h"

namespace {

int failures = 0;

void Fail(const std::string& what)
{
    std::printf("FAIL: %s\n", what.c_str());
    ++failures;
}

struct Point {
    int x;
    int y;
    ColorRef colour; // as the desktop answered
};

// What one reading through the desktop saw.
struct Reading {
    int width = 0;  // squares
    int height = 0; // squares
    std::vector<std::uint8_t> board;
    int counter = 0;
    std::uint8_t face = MSI_ERROR;
    std::vector<Point> points;
    Win32Desktop::Counters cost; // the calls of this reading
};

HWND GameWindow()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (HWND window = ::FindWindowA(nullptr, "Minesweeper")) return window;
        ::Sleep(100);
    }
    return nullptr;
}

WndHandle H(HWND window)
{
    return reinterpret_cast<WndHandle>(window);
}

// The interactor's reading: the repaint, then the device context and the
// pixels of every square, the counter, the face, and the grid.
Reading ReadThroughDesktop(Win32Desktop& desktop, HWND window)
{
    const Win32Desktop::Counters before = desktop.counters();
    Reading reading;
    desktop.SetFocus(H(window));
    WinRect client{};
    if (!desktop.GetClientRect(H(window), &client)) return reading;
    desktop.InvalidateRect(H(window), &client, 0);
    desktop.UpdateWindow(H(window));
    // The size after the repaint, which follows a change of level.
    if (!desktop.GetClientRect(H(window), &client)) return reading;
    reading.width = (client.right - layout::kFrameWidth) / layout::kSquareSize;
    reading.height = (client.bottom - layout::kFrameHeight) / layout::kSquareSize;

    const DcHandle dc = desktop.GetDC(H(window));
    auto pixel = [&](int x, int y) {
        const ColorRef colour = desktop.GetPixel(dc, x, y);
        reading.points.push_back(Point{x, y, colour});
        return colour;
    };
    for (int y = 0; y < reading.height; ++y)
        for (int x = 0; x < reading.width; ++x)
            reading.board.push_back(probes::DecodeSquare(pixel, layout::SquareLeft(x), layout::SquareTop(y)));
    for (int place = 0; place < 3; ++place) {
        const int digit = probes::DigitOfPattern(
            probes::ReadSegmentPattern(pixel, layout::kCounterLeft + layout::kDigitWidth * place, layout::kCounterTop));
        reading.counter = 10 * reading.counter + (digit < 0 ? 0 : digit);
    }
    reading.face = probes::DecodeFace(pixel, reading.width);
    // The grid, from outside the client area to outside it, leaving out the
    // game's clock, which may tick between this reading and the plain one.
    const int timerLeft = layout::TimerLeft(reading.width);
    for (int y = -2; y < client.bottom + 3; y += 5) {
        for (int x = -2; x < client.right + 3; x += 5) {
            const bool onClock = x >= timerLeft - 1 && x <= timerLeft + 3 * layout::kDigitWidth + 1 &&
                                 y >= layout::kCounterTop - 1 && y <= layout::kCounterTop + layout::kDigitHeight + 1;
            if (!onClock) pixel(x, y);
        }
    }
    desktop.ReleaseDC(H(window), dc);
    const Win32Desktop::Counters after = desktop.counters();
    reading.cost.repaints = after.repaints - before.repaints;
    reading.cost.repaintsSkipped = after.repaintsSkipped - before.repaintsSkipped;
    reading.cost.captures = after.captures - before.captures;
    return reading;
}

std::string BoardText(const Reading& reading)
{
    std::string text;
    for (std::size_t i = 0; i < reading.board.size(); ++i) {
        const std::uint8_t code = reading.board[i];
        text += code == MSI_ERROR ? '?'
                : code == 0       ? '.'
                : code <= 8       ? static_cast<char>('0' + code)
                                  : static_cast<char>(code);
        if ((i + 1) % static_cast<std::size_t>(reading.width) == 0) text += '/';
    }
    return text;
}

int CountOf(const Reading& reading, std::uint8_t code)
{
    int count = 0;
    for (const std::uint8_t c : reading.board) count += c == code ? 1 : 0;
    return count;
}

// Reads the state through the desktop, then every point again with the
// plain calls, and reports the differences.
Reading Compare(Win32Desktop& desktop, HWND window, const char* state)
{
    const Reading reading = ReadThroughDesktop(desktop, window);
    ::InvalidateRect(window, nullptr, FALSE);
    ::UpdateWindow(window);
    HDC dc = ::GetDC(window);
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    const RECT screens{::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                       ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    int differ = 0;
    int invalid = 0;
    int offScreen = 0;
    for (const Point& point : reading.points) {
        // Off the screen Windows answers CLR_INVALID, and so must the
        // image; this Wine's GetPixel answers black there instead.
        const POINT onScreen{origin.x + point.x, origin.y + point.y};
        if (::PtInRect(&screens, onScreen) == FALSE) {
            ++offScreen;
            if (point.colour != CLR_INVALID) {
                if (differ < 5)
                    std::printf("  (%d, %d) is off the screen: the image answers %08lx\n", point.x, point.y,
                                static_cast<unsigned long>(point.colour));
                ++differ;
            }
            continue;
        }
        const COLORREF plain = ::GetPixel(dc, point.x, point.y);
        invalid += plain == CLR_INVALID ? 1 : 0;
        if (plain != point.colour) {
            if (differ < 5)
                std::printf("  (%d, %d): the image answers %08lx, GetPixel %08lx\n", point.x, point.y,
                            static_cast<unsigned long>(point.colour), static_cast<unsigned long>(plain));
            ++differ;
        }
    }
    ::ReleaseDC(window, dc);
    std::printf("%s: %dx%d, %zu points (%d CLR_INVALID, %d off the screen), %d differ; %llu repaint, %llu capture; "
                "counter %d, face %d, %d covered, %d flags, %d unreadable\n",
                state, reading.width, reading.height, reading.points.size(), invalid, offScreen, differ,
                static_cast<unsigned long long>(reading.cost.repaints),
                static_cast<unsigned long long>(reading.cost.captures), reading.counter, reading.face,
                CountOf(reading, MSI_BLANK), CountOf(reading, MSI_FLAG), CountOf(reading, MSI_ERROR));
    if (differ != 0) {
        std::printf("  the board as the image reads it: %s\n", BoardText(reading).c_str());
        Fail(std::string(state) + ": the image and GetPixel differ");
    }
    // A whole reading after a change costs one repaint and one image.
    if (reading.cost.captures > 1) Fail(std::string(state) + ": more than one image taken for one reading");
    return reading;
}

void Click(Win32Desktop& desktop, HWND window, int x, int y, bool right)
{
    const auto position = static_cast<std::intptr_t>(MAKELPARAM(layout::SquareCentreX(x), layout::SquareCentreY(y)));
    desktop.SendNotifyMessageA(H(window), right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, 0, position);
    desktop.SendNotifyMessageA(H(window), right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, position);
}

// A command of the game's first menu, found as the interactor finds it.
bool MenuCommand(Win32Desktop& desktop, HWND window, int position)
{
    const MenuHandle bar = desktop.GetMenu(H(window));
    const MenuHandle first = bar != 0 ? desktop.GetSubMenu(bar, 0) : 0;
    const std::uint32_t id = first != 0 ? desktop.GetMenuItemID(first, position) : 0xFFFFFFFFu;
    if (id == 0xFFFFFFFFu) return false;
    return desktop.SendNotifyMessageA(H(window), WM_COMMAND, MAKEWPARAM(id, 0), static_cast<std::intptr_t>(first)) != 0;
}

void States(Win32Desktop& desktop, HWND window)
{
    RECT frame{};
    ::GetWindowRect(window, &frame);
    desktop.SetWindowPos(H(window), H(HWND_TOPMOST), 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);

    struct Level {
        int position;
        const char* name;
        int width;
        int height;
        int mines;
    };
    for (const Level& level :
         {Level{4, "expert", 30, 16, 99}, Level{3, "intermediate", 16, 16, 40}, Level{2, "beginner", 9, 9, 10}}) {
        if (!MenuCommand(desktop, window, level.position)) {
            Fail(std::string("no menu command for ") + level.name);
            return;
        }
        const std::string name = level.name;
        const Reading fresh = Compare(desktop, window, (name + " new").c_str());
        if (fresh.width != level.width || fresh.height != level.height || fresh.counter != level.mines ||
            CountOf(fresh, MSI_BLANK) != level.width * level.height || fresh.face != MSI_PLAYING)
            Fail(name + ": the new game does not read as a new " + name + " game");

        // A click sent after a capture shows in the next reading.
        Click(desktop, window, 0, 0, false);
        const Reading opened = Compare(desktop, window, (name + " one square opened").c_str());
        if (opened.board.empty() || opened.board[0] == MSI_BLANK) Fail(name + ": the click did not show");

        // Flags: the counter follows.
        int flagged = 0;
        for (int x = level.width - 1; x >= 0 && flagged < 3; --x) {
            const std::size_t at = static_cast<std::size_t>((level.height - 1) * level.width + x);
            if (opened.board.size() > at && opened.board[at] == MSI_BLANK) {
                Click(desktop, window, x, level.height - 1, true);
                ++flagged;
            }
        }
        const Reading flags = Compare(desktop, window, (name + " flags").c_str());
        if (CountOf(flags, MSI_FLAG) != flagged || flags.counter != level.mines - flagged)
            Fail(name + ": the flags or the counter did not show");

        // Opening covered squares until the game is lost or won.
        for (int turn = 0; turn < 400; ++turn) {
            const Reading now = ReadThroughDesktop(desktop, window);
            if (now.face != MSI_PLAYING) break;
            for (std::size_t i = 0; i < now.board.size(); ++i) {
                if (now.board[i] == MSI_BLANK) {
                    Click(desktop, window, static_cast<int>(i) % level.width, static_cast<int>(i) / level.width, false);
                    break;
                }
            }
        }
        const Reading ended = Compare(desktop, window, (name + " ended").c_str());
        if (ended.face != MSI_LOST && ended.face != MSI_WON) Fail(name + ": the game did not end");

        // F2, a key sent after a capture, starts a new game.
        desktop.SendNotifyMessageA(H(window), WM_KEYDOWN, VK_F2, 0);
        const Reading again = Compare(desktop, window, (name + " after F2").c_str());
        if (CountOf(again, MSI_BLANK) != level.width * level.height || again.face != MSI_PLAYING)
            Fail(name + ": F2 did not show");
    }

    // Nothing changed: the next reading takes no image and paints nothing.
    const Reading unchanged = ReadThroughDesktop(desktop, window);
    if (unchanged.cost.captures != 0 || unchanged.cost.repaints != 0)
        Fail("a reading with nothing changed since the last one took an image or painted");
    // A move made by another program shows after time has passed in Sleep.
    ::SetWindowPos(window, nullptr, 60, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    desktop.Sleep(20);
    const Reading waited = ReadThroughDesktop(desktop, window);
    if (waited.cost.captures != 1) Fail("no new image after a wait");

    // Partly off the screen (moved through the desktop), then back and
    // partly under a window of ours.
    Click(desktop, window, 4, 4, false);
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    desktop.SetWindowPos(H(window), H(HWND_TOPMOST), screenWidth - 100, 40, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    const Reading offScreen = Compare(desktop, window, "partly off the screen");
    if (CountOf(offScreen, MSI_ERROR) == 0) Fail("the squares off the screen did not read as unreadable");
    desktop.SetWindowPos(H(window), H(HWND_NOTOPMOST), 40, 40, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    const Reading back = Compare(desktop, window, "back on the screen");
    if (CountOf(back, MSI_ERROR) != 0) Fail("squares unreadable after the move back");

    HWND cover = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "STATIC", "cover", WS_POPUP | WS_VISIBLE, 40, 120,
                                   80, 80, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    for (int i = 0; i < 20; ++i) {
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
        ::Sleep(10);
    }
    desktop.Sleep(1);
    Compare(desktop, window, "partly under another window");
    ::DestroyWindow(cover);
    ::SetWindowPos(window, nullptr, frame.left, frame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Where the time of one reading after a change goes, in microseconds.
void Timing(Win32Desktop& desktop, HWND window)
{
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    auto now = [] {
        LARGE_INTEGER t;
        ::QueryPerformanceCounter(&t);
        return t.QuadPart;
    };
    double focus = 0, rect = 0, repaint = 0, read = 0, click = 0;
    const int rounds = 50;
    for (int i = 0; i < rounds; ++i) {
        long long t0 = now();
        Click(desktop, window, 0, 0, false); // an opened square after the first round: no change of pixels
        long long t1 = now();
        desktop.SetFocus(H(window));
        long long t2 = now();
        WinRect client{};
        desktop.GetClientRect(H(window), &client);
        long long t3 = now();
        desktop.InvalidateRect(H(window), &client, 0);
        desktop.UpdateWindow(H(window));
        long long t4 = now();
        ReadThroughDesktop(desktop, window);
        long long t5 = now();
        const double us = 1e6 / static_cast<double>(frequency.QuadPart);
        click += static_cast<double>(t1 - t0) * us;
        focus += static_cast<double>(t2 - t1) * us;
        rect += static_cast<double>(t3 - t2) * us;
        repaint += static_cast<double>(t4 - t3) * us;
        read += static_cast<double>(t5 - t4) * us;
    }
    // The same repaint and copy made with the plain calls, apart.
    double plainRepaint = 0, plainCopy = 0;
    RECT client{};
    ::GetClientRect(window, &client);
    HDC memory = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(memory, client.right, client.bottom);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    for (int i = 0; i < rounds; ++i) {
        Click(desktop, window, 0, 0, false);
        long long t0 = now();
        ::InvalidateRect(window, nullptr, FALSE);
        ::UpdateWindow(window);
        long long t1 = now();
        HDC dc = ::GetDC(window);
        ::BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        ::GdiFlush();
        ::ReleaseDC(window, dc);
        long long t2 = now();
        const double us = 1e6 / static_cast<double>(frequency.QuadPart);
        plainRepaint += static_cast<double>(t1 - t0) * us;
        plainCopy += static_cast<double>(t2 - t1) * us;
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    std::printf("plain calls (us): InvalidateRect+UpdateWindow %.0f, GetDC+BitBlt+ReleaseDC %.0f\n",
                plainRepaint / rounds, plainCopy / rounds);
    std::printf("per round (us): click %.0f, SetFocus %.0f, GetClientRect %.0f, repaint+capture %.0f, "
                "reading from the image %.0f\n",
                click / rounds, focus / rounds, rect / rounds, repaint / rounds, read / rounds);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "dpi") {
        ::SetProcessDPIAware(); // an unaware program is told 96 whatever the setting
        HDC screen = ::GetDC(nullptr);
        std::printf("%d dpi\n", ::GetDeviceCaps(screen, LOGPIXELSX));
        ::ReleaseDC(nullptr, screen);
        return 0;
    }
    HWND window = GameWindow();
    if (window == nullptr) {
        std::printf("FAIL: no window titled Minesweeper\n");
        return 1;
    }
    Win32Desktop desktop;
    if (command == "states") {
        States(desktop, window);
    } else if (command == "timing") {
        Timing(desktop, window);
    } else if (command == "compare") {
        Compare(desktop, window, argc > 2 ? argv[2] : "now");
    } else {
        std::printf("usage: capture_probe.exe states | compare [NAME] | timing | dpi\n");
        return 2;
    }
    const Win32Desktop::Counters total = desktop.counters();
    std::printf("desktop: %llu repaints, %llu skipped, %llu images, %llu menus rebuilt from the game's properties\n",
                static_cast<unsigned long long>(total.repaints), static_cast<unsigned long long>(total.repaintsSkipped),
                static_cast<unsigned long long>(total.captures), static_cast<unsigned long long>(total.publishedMenus));
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}
