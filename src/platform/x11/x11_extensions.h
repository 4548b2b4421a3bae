// SPDX-License-Identifier: MIT
// The X extensions the desktop uses when the server offers them: Damage,
// which reports every change of a window's pixels as an event, and MIT-SHM,
// which hands a window's image over in shared memory instead of the
// connection. Without them the desktop still works, at the cost of a
// repaint handshake and a pixel request for every pixel read. And
// MIT-SCREEN-SAVER, to keep the screen awake while a batch plays and to see
// the server's screen saver on; without it the idle time is still reset.
#pragma once

#include <X11/Xlib.h>

struct X11Extensions {
    bool damage = false;
    int damageNotify = 0;      // the event type of DamageNotify on this connection
    bool sharedMemory = false; // set back to false when the server cannot attach our segments
    bool screenSaver = false;  // MIT-SCREEN-SAVER 1.1 or later, which can suspend the saver

    static X11Extensions Query(Display* display);
};
