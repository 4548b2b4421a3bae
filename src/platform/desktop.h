// SPDX-License-Identifier: MIT
// The window-system calls that the interactor and the game loop make, with
// the Win32 names, meanings and failure values (0 handles, CLR_INVALID,
// FALSE). Three backends implement it: win32/ (the real calls), x11/ (our
// layer over Xlib, talking to winmine.exe) and sim/ (an in-process desktop
// for tests and fast headless runs).
//
// Names that <windows.h> turns into macros (GetWindowText, CreateProcess,
// SendNotifyMessage) are used in their "...A" form, as the interactor calls
// them.
//
// app/window_clear_desktop.h passes every call on to another desktop: a call
// added here must be passed on there too, or that desktop answers with the
// default below instead of the real one.
#pragma once

#include <cstdint>

#include "platform/client_image.h"
#include "platform/win_types.h"

class Desktop {
public:
    virtual ~Desktop() = default;

    // Windows and their enumeration.
    virtual WndHandle GetDesktopWindow() = 0;
    // Calls proc for every window below parent, depth first (a window, then
    // its children), until proc answers FALSE. Answers FALSE when proc
    // stopped the enumeration, else TRUE.
    virtual WinBool EnumChildWindows(WndHandle parent, WindowEnumProc proc, std::intptr_t param) = 0;
    // Copies at most maxCount - 1 bytes of the title (Windows-1252) and a
    // terminating zero; answers the bytes copied, 0 on failure.
    virtual int GetWindowTextA(WndHandle window, char* buffer, int maxCount) = 0;
    virtual WinBool IsWindowVisible(WndHandle window) = 0;
    virtual WinBool IsWindow(WndHandle window) = 0;
    virtual WinBool SetWindowPos(WndHandle window, WndHandle insertAfter, int x, int y, int cx, int cy,
                                 std::uint32_t flags) = 0;
    // Answers the window that had the focus before, 0 on failure.
    virtual WndHandle SetFocus(WndHandle window) = 0;
    virtual WinBool GetClientRect(WndHandle window, WinRect* rect) = 0;
    // The window's rectangle on the screen, in screen coordinates. On X11
    // the window itself, without a window manager's frame: held smaller
    // than its client area by a compositor that tiles it, it is smaller
    // than GetClientRect's. A desktop that cannot tell answers FALSE.
    virtual WinBool GetWindowRect(WndHandle /*window*/, WinRect* /*rect*/) { return 0; }
    // Minimised windows: IsIconic answers TRUE for a minimised (iconified)
    // window, which IsWindowVisible still counts as visible; ShowWindow with
    // SW_RESTORE asks for it to be shown again (the window system may take a
    // moment). A desktop without minimised windows keeps these defaults.
    virtual WinBool IsIconic(WndHandle /*window*/) { return 0; }
    virtual WinBool ShowWindow(WndHandle /*window*/, int /*command*/) { return 0; }
    // With GWL_EXSTYLE: the window's extended style, whose WS_EX_TOPMOST
    // says that it stays above every window that is not top-most. A
    // desktop without top-most windows keeps this default (0 is also the
    // failure value).
    virtual std::int32_t GetWindowLongA(WndHandle /*window*/, int /*index*/) { return 0; }

    // Painting: after InvalidateRect and UpdateWindow the window has painted
    // the invalid area before UpdateWindow returns.
    virtual WinBool InvalidateRect(WndHandle window, const WinRect* rect, WinBool erase) = 0;
    virtual WinBool UpdateWindow(WndHandle window) = 0;

    // The reading of a game: one picture of the window's client area, taken
    // after the one repaint handshake that makes it show the game as it is
    // now (every input sent before the call handled and painted). Points
    // that do not show on the screen read CLR_INVALID, as GetPixel answers
    // them. Answers false when the repaint failed (the window gone, or its
    // game did not answer): the picture then holds what could still be read
    // (0 x 0 when the window has no client area at all).
    virtual bool CaptureClient(WndHandle window, ClientImage& image) = 0;

    // Device contexts and pixels. GetDC(0) is the screen's.
    virtual DcHandle GetDC(WndHandle window) = 0;
    virtual int ReleaseDC(WndHandle window, DcHandle dc) = 0;
    // CLR_INVALID for a point outside the visible part of the client area.
    virtual ColorRef GetPixel(DcHandle dc, int x, int y) = 0;
    virtual int GetDeviceCaps(DcHandle dc, int index) = 0;

    // Menus and messages.
    virtual MenuHandle GetMenu(WndHandle window) = 0;
    virtual MenuHandle GetSubMenu(MenuHandle menu, int position) = 0;
    // 0xFFFFFFFF when there is no command at that position.
    virtual std::uint32_t GetMenuItemID(MenuHandle menu, int position) = 0;
    // Posts the message without waiting for the window to handle it.
    virtual WinBool SendNotifyMessageA(WndHandle window, std::uint32_t message, std::uintptr_t wParam,
                                       std::intptr_t lParam) = 0;

    // Processes. With applicationName null the command line's first word is
    // looked up in the system's search for executables.
    virtual WinBool CreateProcessA(const char* applicationName, const char* commandLine, WinBool inheritHandles,
                                   std::uint32_t creationFlags, const char* currentDirectory,
                                   ProcessInformation* processInformation) = 0;
    virtual WinBool CloseHandle(SysHandle handle) = 0;
    // Answers the length copied (without the zero), or the size needed when
    // the buffer is too small, 0 on failure.
    virtual std::uint32_t GetWindowsDirectoryA(char* buffer, std::uint32_t size) = 0;
    // The error code of the last call that failed, on the calling thread
    // (after CreateProcessA: ERROR_FILE_NOT_FOUND, ERROR_DIRECTORY,
    // ERROR_ACCESS_DENIED ...); 0 when the desktop does not say.
    virtual std::uint32_t GetLastError() = 0;

    // Time.
    virtual void Sleep(std::uint32_t milliseconds) = 0;
    // Milliseconds from an arbitrary start; wraps at 32 bits.
    virtual std::uint32_t GetTickCount() = 0;

    // The screen kept awake: ES_CONTINUOUS | ES_DISPLAY_REQUIRED keeps the
    // display on and the screen saver and the locker away (the person is
    // idle, the program is not) until ES_CONTINUOUS alone clears it. Answers
    // the state before, 0 on failure. A desktop without a screen to keep
    // awake keeps this default.
    virtual std::uint32_t SetThreadExecutionState(std::uint32_t /*flags*/) { return 0; }
    // Whether a locker holds the screen, so that no window shows until the
    // person comes back. A screen that only went dark or blank (a screen
    // saver that nobody's lock follows) is no lock: the backend wakes it, as
    // input would, and answers false. No one Win32 call answers this: each
    // backend tells it in its own way.
    virtual bool ScreenLocked() { return false; }
    // The one player of the screen, a call of our own (the window system
    // has none). A batch holds it for its length: two batches on one screen
    // would find the same game window, click into each other's games and
    // count every result twice. ClaimPlayer answers true when this desktop
    // now holds it (or held it already), false when another player does.
    // What holds it goes away with the process that holds it, so a player
    // that crashed leaves nothing behind to refuse the next one.
    virtual bool ClaimPlayer() = 0;
    virtual void ReleasePlayer() = 0;
};
