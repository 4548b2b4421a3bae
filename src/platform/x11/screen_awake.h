// SPDX-License-Identifier: MIT
// The X screen kept awake while a batch plays, as a video player keeps it:
// - the server's screen saver is suspended (MIT-SCREEN-SAVER), which also
//   keeps the display powered; the server lifts the suspension by itself
//   when our connection ends, so a crash leaves nothing behind;
// - the idle time is reset every kIdleResetMs (XResetScreenSaver): lockers
//   that watch the idle time themselves, rather than the server's saver,
//   then see a person who is not idle. The program's own clicks are client
//   messages, no input, and would not do it;
// - a desktop's screen-saver service on the session bus is asked to hold
//   off (session_inhibitor.h), when there is one.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>

#include "platform/x11/session_inhibitor.h"

class ScreenAwake {
public:
    // Well under the shortest idle time a screen saver or a locker can be
    // set to wait for (xset takes whole seconds), with room for a reading
    // that waits for the game (one second near at hand).
    static constexpr std::uint32_t kIdleResetMs = 1000;

    // saverExtension: the server has MIT-SCREEN-SAVER 1.1 or later.
    ScreenAwake(Display* display, bool saverExtension) : display_(display), saverExtension_(saverExtension) {}
    ScreenAwake(const ScreenAwake&) = delete;
    ScreenAwake& operator=(const ScreenAwake&) = delete;

    // Keeps the screen awake, or lets it sleep again; nothing when it
    // already is as asked.
    void Keep(bool awake);
    bool Kept() const { return kept_; }
    // Resets the idle time when the screen is kept awake and the last reset
    // is kIdleResetMs old; the desktop calls it from the calls a batch makes
    // all the time.
    void Tick();
    // Resets the idle time now; an active server saver ends, as on input.
    void ResetIdle();
    // Whether the session's screen-saver service says that its saver is
    // active (session_inhibitor.h): the same connection asks it.
    bool SessionSaverActive() { return inhibitor_.SaverActive(); }

private:
    Display* display_;
    bool saverExtension_;
    bool kept_ = false;
    std::chrono::steady_clock::time_point lastReset_{};
    SessionInhibitor inhibitor_;
};
