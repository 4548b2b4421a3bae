// SPDX-License-Identifier: MIT
// Whether a screen saver or a locker holds the X screen. Two things show it:
// - the server's own screen saver is on (MIT-SCREEN-SAVER);
// - a locker: the top-most window covers the whole screen, no window
//   manager placed it (override-redirect), and another client holds the
//   keyboard grabbed, so that nothing typed reaches any other window.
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
};

// The decision from the signs.
bool LooksLocked(const ScreenLockSigns& signs);

// The signs as the server shows them now. The keyboard is looked at only
// when a full-screen override-redirect window is on top: the look is a grab
// of our own, taken back at once when it succeeds, and is spared every other
// desktop. saverExtension: the server has MIT-SCREEN-SAVER.
ScreenLockSigns ReadScreenLockSigns(Display* display, Window root, bool saverExtension);
