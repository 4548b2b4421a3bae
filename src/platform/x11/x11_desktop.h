// SPDX-License-Identifier: MIT
// The Desktop on an X server, driving winmine.exe through the protocol of
// docs/x11-protocol.md. This header includes no X11 header, so any layer
// can create the desktop.
//
// What X11 lacks and this layer supplies:
// - UpdateWindow after InvalidateRect is a synchronous repaint: a client
//   message with a serial to the game window, answered by the game once it
//   has painted. The wait ends on that answer (TRUE), on the window's
//   destruction (FALSE) or after RepaintTimeout() (FALSE), so a stopped or
//   dead game cannot hang the caller. Late answers to earlier serials are
//   ignored. A window that does not announce the protocol is only synced.
// - UpdateWindow does the handshake only when the window may have changed
//   since the last one: input was sent to it, or the server reported a
//   change of its pixels, an exposure, a move or a change of the stacking
//   (window_tracker.h). Otherwise it answers TRUE at once. Without the
//   Damage extension, which reports the game's own painting, a handshake
//   holds for kUnreportedChangeMs at most.
// - GetPixel reads one image of the client area after each change and
//   answers from it until the next one.
// - GetPixel answers CLR_INVALID for every point that does not show on the
//   screen: outside the window, off the screen, or under another window
//   (where X itself would answer black, which reads as a 7). See
//   window_tracker.h for how this is known without asking the server on
//   every pixel.
// - SetThreadExecutionState and ScreenLocked speak of the screen saver and
//   of lockers (screen_awake.h, screen_lock.h).
// - X errors never end the program: they make the call fail. A connection
//   that the server drops makes every later call fail.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/desktop.h"

struct X11DesktopState;

class X11Desktop final : public Desktop {
public:
    // How long UpdateWindow waits for the game to acknowledge a repaint, at
    // least. A repaint takes well under a millisecond; a second says the
    // game is stopped or hung, not slow, on a server near at hand.
    static constexpr std::uint32_t kRepaintTimeoutMs = 1000;
    // On a slow link to the server the wait is this many round trips of
    // the connection when that is longer: the handshake is one round trip
    // of ours and one of the game's, and the rest is margin.
    static constexpr std::uint32_t kRepaintRoundTrips = 5;
    // And never longer than this: a server that once took minutes to
    // answer (stopped, then continued) must not make every wait as long.
    static constexpr std::uint32_t kRepaintTimeoutMaxMs = 30000;
    // The wait for a repaint's answer as it stands: kRepaintTimeoutMs, or
    // kRepaintRoundTrips times the connection's last measured round trip,
    // up to kRepaintTimeoutMaxMs.
    std::chrono::milliseconds RepaintTimeout() const;
    // The connection's round trip as last measured (at Open, then by each
    // handshake).
    std::chrono::microseconds RoundTrip() const;
    // Without the Damage extension nothing reports the game's own painting
    // (its timer, a person's click): a completed handshake then makes the
    // window known up to date for this long at most.
    static constexpr std::uint32_t kUnreportedChangeMs = 250;
    // How long SetWindowPos waits for a window manager to map the window.
    static constexpr std::uint32_t kMapTimeoutMs = 1000;
    // How long ShowWindow waits for a minimised window to show when asked
    // to leave its hidden state, before it maps and activates it (which
    // moves the focus, and so is the second choice).
    static constexpr std::uint32_t kUnminimiseTimeoutMs = 500;

    // What the calls cost the server, counted since Open.
    struct Counters {
        std::uint64_t repaintHandshakes = 0; // repaint requests sent to a game
        std::uint64_t repaintsSkipped = 0;   // UpdateWindow on an invalid window known to be up to date
        std::uint64_t imageReads = 0;        // images of a client area read
    };
    Counters counters() const;

    // Connects to displayName (null: $DISPLAY). Null, with the reason in
    // error, when there is no X server to talk to.
    static std::unique_ptr<X11Desktop> Open(const char* displayName, std::string* error);
    ~X11Desktop() override;

    WndHandle GetDesktopWindow() override;
    WinBool EnumChildWindows(WndHandle parent, WindowEnumProc proc, std::intptr_t param) override;
    int GetWindowTextA(WndHandle window, char* buffer, int maxCount) override;
    WinBool IsWindowVisible(WndHandle window) override;
    WinBool IsWindow(WndHandle window) override;
    WinBool SetWindowPos(WndHandle window, WndHandle insertAfter, int x, int y, int cx, int cy,
                         std::uint32_t flags) override;
    // As on Windows for a window of another thread, SetFocus changes
    // nothing and answers 0 for a window of another process (its
    // _NET_WM_PID and WM_CLIENT_MACHINE): reading and clicking the game
    // never take the keyboard from the person at the desktop.
    WndHandle SetFocus(WndHandle window) override;
    WinBool GetClientRect(WndHandle window, WinRect* rect) override;
    WinBool GetWindowRect(WndHandle window, WinRect* rect) override;
    // A window that its window manager iconified (WM_STATE IconicState, not
    // viewable) counts as visible and iconic, as a minimised window does on
    // Windows; one hidden while the desktop shows (_NET_SHOWING_DESKTOP)
    // counts as visible. SW_RESTORE first asks the window manager to take
    // the window's hidden state away (which moves no focus) and waits up to
    // kUnminimiseTimeoutMs for it to show; a manager that does not, is
    // asked to map and activate it (_NET_ACTIVE_WINDOW) and given back the
    // window that was active, after a wait of up to kMapTimeoutMs.
    WinBool IsIconic(WndHandle window) override;
    WinBool ShowWindow(WndHandle window, int command) override;
    // GWL_EXSTYLE: WS_EX_TOPMOST while _NET_WM_STATE holds
    // _NET_WM_STATE_ABOVE; 0 for any other index.
    std::int32_t GetWindowLongA(WndHandle window, int index) override;

    WinBool InvalidateRect(WndHandle window, const WinRect* rect, WinBool erase) override;
    WinBool UpdateWindow(WndHandle window) override;

    // The repaint handshake, then one image of the client area (MIT-SHM
    // where the server offers it), its points not on the screen or under
    // another window blanked out.
    bool CaptureClient(WndHandle window, ClientImage& image) override;
    DcHandle GetDC(WndHandle window) override;
    int ReleaseDC(WndHandle window, DcHandle dc) override;
    ColorRef GetPixel(DcHandle dc, int x, int y) override;
    int GetDeviceCaps(DcHandle dc, int index) override;

    MenuHandle GetMenu(WndHandle window) override;
    MenuHandle GetSubMenu(MenuHandle menu, int position) override;
    std::uint32_t GetMenuItemID(MenuHandle menu, int position) override;
    // Button messages are queued, not flushed: the clicks of a turn go out
    // with the next picture's repaint request, or before a Sleep. Commands
    // go out at once.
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
    // The selection _DEMINEUR_PLAYER_S<screen>, owned by the connection's
    // reply window (player_selection.h).
    bool ClaimPlayer() override;
    void ReleasePlayer() override;

    // ES_CONTINUOUS | ES_DISPLAY_REQUIRED suspends the server's screen
    // saver, resets the idle time every ScreenAwake::kIdleResetMs from the
    // calls that play (UpdateWindow, SendNotifyMessageA, Sleep) and asks the
    // session's screen-saver service to hold off (screen_awake.h);
    // ES_CONTINUOUS alone takes all that back. ES_DISPLAY_REQUIRED alone
    // resets the idle time once.
    std::uint32_t SetThreadExecutionState(std::uint32_t flags) override;
    // A locker's window over the screen with the keyboard held, or the
    // session's screen-saver service active (screen_lock.h). The server's
    // own saver is no lock: found on, with no locker, it is ended
    // (XForceScreenSaver with ScreenSaverReset, as input does).
    bool ScreenLocked() override;

private:
    explicit X11Desktop(std::unique_ptr<X11DesktopState> state);

    std::unique_ptr<X11DesktopState> state_;
};
