// SPDX-License-Identifier: MIT
// The X extensions the desktop uses when the server offers them: Damage,
// which reports every change of a window's pixels as an event, and MIT-SHM,
// which hands a window's image over in shared memory instead of the
// connection. Without them the desktop still works, at the cost of a
// repaint handshake and a pixel request for every pixel read. And
// MIT-SCREEN-SAVER, to keep the screen awake while a batch plays and to see
// the server's screen saver on; without it the idle time is still reset.
// RandR tells of a screen that changes its size; without it the screen's
// size is the one the connection started with.
//
// Whether the server is Xwayland matters too: a Wayland compositor puts its
// windows on the screen, and their stacking order says nothing of what
// shows (window_coverage.h). A recent Xwayland says so with its XWAYLAND
// extension; every Xwayland names its RandR outputs XWAYLAND0, XWAYLAND1...
// (the extension is younger than many Xwayland servers in use).
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "platform/x11/window_coverage.h"

struct X11Extensions {
    bool damage = false;
    int damageNotify = 0;      // the event type of DamageNotify on this connection
    bool sharedMemory = false; // set back to false when the server cannot attach our segments
    bool xwayland = false;     // the server is Xwayland
    bool screenSaver = false;  // MIT-SCREEN-SAVER 1.1 or later, which can suspend the saver
    bool randr = false;
    int screenChangeNotify = 0; // the event type of RRScreenChangeNotify on this connection

    // What the stacking order of this server's windows tells of the screen.
    Stacking ScreenStacking() const { return xwayland ? Stacking::Composited : Stacking::Paints; }

    static X11Extensions Query(Display* display);
};

// Whether a server with these traits is Xwayland: the XWAYLAND extension,
// or an output of RandR named as Xwayland names its outputs.
bool IsXwayland(bool hasXwaylandExtension, const std::vector<std::string>& outputNames);
