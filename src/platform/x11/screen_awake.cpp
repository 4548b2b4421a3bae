// SPDX-License-Identifier: MIT
#include "platform/x11/screen_awake.h"

#include <X11/extensions/scrnsaver.h>

// Switches the server's saver, the idle timer and the session service together, only when the flag
// changes; Tick repeats the idle reset while it is set.
void ScreenAwake::Keep(bool awake)
{
    if (awake == kept_) return;
    kept_ = awake;
    if (saverExtension_) XScreenSaverSuspend(display_, awake ? True : False);
    if (awake) {
        ResetIdle();
        inhibitor_.Inhibit("demineur", "A batch of games is playing");
    } else {
        inhibitor_.UnInhibit();
        // ResetIdle flushes in the other branch; here the resumed saver needs its own flush.
        XFlush(display_);
    }
}

void ScreenAwake::Tick()
{
    if (!kept_) return;
    if (std::chrono::steady_clock::now() - lastReset_ >= std::chrono::milliseconds(kIdleResetMs)) ResetIdle();
}

void ScreenAwake::ResetIdle()
{
    XResetScreenSaver(display_);
    XFlush(display_);
    lastReset_ = std::chrono::steady_clock::now();
}
