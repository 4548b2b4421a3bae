// SPDX-License-Identifier: MIT
// Desktop over the real Win32 calls: each member calls the user32, gdi32 or
// kernel32 function of the same name and converts our integer handles at
// the call. This header stays free of <windows.h>, so that code which uses
// the Win32 names of platform/win_values.h can create a Win32Desktop.
//
// What this layer adds to the plain calls (docs/windows.md, "Reading the
// game's pixels"):
// - One image per change. GetPixel on a window's device context answers
//   from one capture of the window's client area (BitBlt into a DIB
//   section), taken after the last change and kept until the next one.
//   A change is whatever we cannot see the effect of without looking:
//   input or a command sent to any window (SendNotifyMessageA), a
//   placement (SetWindowPos, ShowWindow), a SetFocus that moved the focus,
//   a program started, and time passing in Sleep (the game's clock, a
//   person's clicks). While the image of a window is up to date,
//   InvalidateRect and UpdateWindow on it answer TRUE at once, GetClientRect
//   answers the size the capture was taken at, SetFocus answers as the
//   call made in the same state did (a window of another thread that
//   refused the focus is not asked again), and GetDC hands out a device
//   context kept for the window; otherwise UpdateWindow repaints (the real
//   InvalidateRect and UpdateWindow) and captures once, through a fresh
//   device context.
// - Points of the client area that do not show on the screen answer
//   CLR_INVALID, as a GetPixel of each point would: outside the client
//   area, outside the screens, or outside the device context's visible
//   region (GetRandomRgn SYSRGN: under another window, where the window
//   system clips covered windows).
// - The first menu under Wine: GetSubMenu on another process's menu bar
//   answers 0 there. Then, and only then, the menu is rebuilt in this
//   process from the command identifiers the game publishes as window
//   properties (win32/published_menu.h), and GetSubMenu answers that copy.
#pragma once

#include <memory>

#include "platform/desktop.h"

struct Win32DesktopState;

class Win32Desktop final : public Desktop {
public:
    // What the calls cost, counted since construction.
    struct Counters {
        std::uint64_t repaints = 0;        // UpdateWindow calls made (the window painted)
        std::uint64_t repaintsSkipped = 0; // UpdateWindow on a window whose image was up to date
        std::uint64_t captures = 0;        // images of a client area taken
        std::uint64_t publishedMenus = 0;  // first menus rebuilt from the game's properties
    };
    Counters counters() const;

    Win32Desktop();
    ~Win32Desktop() override;
    Win32Desktop(const Win32Desktop&) = delete;
    Win32Desktop& operator=(const Win32Desktop&) = delete;

    WndHandle GetDesktopWindow() override;
    WinBool EnumChildWindows(WndHandle parent, WindowEnumProc proc, std::intptr_t param) override;
    int GetWindowTextA(WndHandle window, char* buffer, int maxCount) override;
    WinBool IsWindowVisible(WndHandle window) override;
    WinBool IsWindow(WndHandle window) override;
    WinBool SetWindowPos(WndHandle window, WndHandle insertAfter, int x, int y, int cx, int cy,
                         std::uint32_t flags) override;
    WndHandle SetFocus(WndHandle window) override;
    WinBool GetClientRect(WndHandle window, WinRect* rect) override;
    WinBool IsIconic(WndHandle window) override;
    WinBool ShowWindow(WndHandle window, int command) override;
    std::int32_t GetWindowLongA(WndHandle window, int index) override;

    WinBool InvalidateRect(WndHandle window, const WinRect* rect, WinBool erase) override;
    WinBool UpdateWindow(WndHandle window) override;

    // The real InvalidateRect and UpdateWindow (which waits for the game's
    // thread to paint), then one BitBlt of the client area into a DIB
    // section, cut to its visible region.
    bool CaptureClient(WndHandle window, ClientImage& image) override;
    DcHandle GetDC(WndHandle window) override;
    int ReleaseDC(WndHandle window, DcHandle dc) override;
    ColorRef GetPixel(DcHandle dc, int x, int y) override;
    int GetDeviceCaps(DcHandle dc, int index) override;

    MenuHandle GetMenu(WndHandle window) override;
    MenuHandle GetSubMenu(MenuHandle menu, int position) override;
    std::uint32_t GetMenuItemID(MenuHandle menu, int position) override;
    WinBool SendNotifyMessageA(WndHandle window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) override;

    WinBool CreateProcessA(const char* applicationName, const char* commandLine, WinBool inheritHandles,
                           std::uint32_t creationFlags, const char* currentDirectory,
                           ProcessInformation* processInformation) override;
    WinBool CloseHandle(SysHandle handle) override;
    std::uint32_t GetWindowsDirectoryA(char* buffer, std::uint32_t size) override;
    std::uint32_t GetLastError() override;

    void Sleep(std::uint32_t milliseconds) override;
    std::uint32_t GetTickCount() override;
    std::uint32_t SetThreadExecutionState(std::uint32_t flags) override;
    // The input desktop is the secure one (locked, or Ctrl+Alt+Del): ours
    // cannot open it, or it is named so. A screen saver running
    // (SPI_GETSCREENSAVERRUNNING) on our desktop is no lock: its window is
    // asked to close and the answer is false; one on a desktop of its own,
    // or whose window is not found, is waited for as a lock.
    bool ScreenLocked() override;
    // A mutex named in the session's namespace: the session is the screen,
    // and the system closes the handle when the process ends, however it
    // ends.
    bool ClaimPlayer() override;
    void ReleasePlayer() override;

private:
    std::unique_ptr<Win32DesktopState> state_;
};
