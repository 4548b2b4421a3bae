// SPDX-License-Identifier: MIT
// Whether a locker holds the X screen, and whether it is only blanked. A
// locker shows in one of two ways:
// - the top-most window covers the whole screen, no window manager placed
//   it (override-redirect), and another client holds the keyboard grabbed,
//   so that nothing typed reaches any other window;
// - the session's screen-saver service says that it is active.
// The server's own screen saver is no lock: it blanks the screen after the
// server's idle time, with nobody holding it, and input (or a reset) ends
// it. A batch started on a display nobody touched would otherwise wait for a
// person who is not coming.
// A full-screen override-redirect window without the grab is not a lock (a
// window left over the screen by some program): the game loop then gives
// the game up as covered, as it does for any other cover, instead of waiting
// for ever.
#pragma once

#include <X11/Xlib.h>

struct ScreenLockSigns {
    bool saverOn = false;                  // the server's screen saver shows
    bool fullScreenOverrideTop = false;    // the top-most window covers the screen, unmanaged
    bool keyboardGrabbedElsewhere = false; // another client holds the keyboard
    bool sessionSaverActive = false;       // the session's screen-saver service says it is active
};

// The decisions from the signs: a locker holds the screen; the server's
// saver blanks it with no locker holding it, so that a reset shows it again.
bool LooksLocked(const ScreenLockSigns& signs);
bool OnlyBlanked(const ScreenLockSigns& signs);

// The signs as the server shows them now. The keyboard is looked at only
// when a full-screen override-redirect window is on top: the look is a grab
// of our own, taken back at once when it succeeds, and is spared every other
// desktop. saverExtension: the server has MIT-SCREEN-SAVER. The session's
// service is not asked here (sessionSaverActive stays false).
ScreenLockSigns ReadScreenLockSigns(Display* display, Window root, bool saverExtension);
