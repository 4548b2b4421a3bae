// SPDX-License-Identifier: MIT
// One connection to the X server, as the X11 desktop uses it: the display,
// its root window, the atoms of the protocol with winmine.exe, the error
// log, and the small window that receives the game's answers.
//
// A connection that the server drops is marked dead (Xlib would end the
// program) and every later call of the desktop fails instead.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/x11_error_log.h"

struct X11Atoms {
    Atom protocol;        // _DEMINEUR_PROTOCOL
    Atom repaint;         // _DEMINEUR_REPAINT
    Atom repaintDone;     // _DEMINEUR_REPAINT_DONE
    Atom command;         // _DEMINEUR_COMMAND
    Atom menu;            // _DEMINEUR_MENU
    Atom utf8String;      // UTF8_STRING
    Atom netWmName;       // _NET_WM_NAME
    Atom netWmState;      // _NET_WM_STATE
    Atom netWmStateAbove; // _NET_WM_STATE_ABOVE
};

// A window's parent and children, the children bottom of the stack first
// (as X lists them).
struct X11Tree {
    Window parent = None;
    std::vector<Window> children;
};

// A property's value: bytes for format 8, 32-bit items for format 32
// (Xlib hands those over as C longs; only their low 32 bits count).
struct X11Property {
    Atom type = None;
    int format = 0;
    std::string bytes;
    std::vector<std::uint32_t> items;
};

class X11Connection {
public:
    using Clock = std::chrono::steady_clock;

    // Opens displayName (null: $DISPLAY). Null, with the reason in error,
    // when no server answers.
    static std::unique_ptr<X11Connection> Open(const char* displayName, std::string* error);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    Display* display() const { return display_; }
    Window root() const { return root_; }
    int screen() const { return screen_; }
    const X11Atoms& atoms() const { return atoms_; }
    const X11ErrorLog& errors() const { return *errors_; }
    Window replyWindow() const { return replyWindow_; }
    bool dead() const { return dead_; }

    // The next queued event, reading what the server has already sent
    // without waiting for more (XPending flushes our requests first).
    bool NextQueuedEvent(XEvent& event);
    // The next event among those Xlib has already read (a reply can bring
    // events along with it); no system call.
    bool NextAlreadyQueuedEvent(XEvent& event);
    // Waits until the server sends something or the deadline passes.
    // Call it only with Xlib's queue drained.
    void WaitReadable(Clock::time_point deadline);

    // Nothing when the window is gone.
    std::optional<X11Tree> QueryTree(Window window);
    // Nothing when the window or the property does not exist.
    std::optional<X11Property> ReadProperty(Window window, Atom property, Atom type = AnyPropertyType);

private:
    X11Connection(Display* display);
    static void OnConnectionLost(Display* display, void* self);

    Display* display_;
    Window root_;
    int screen_;
    X11Atoms atoms_{};
    std::unique_ptr<X11ErrorLog> errors_;
    Window replyWindow_ = None;
    bool dead_ = false;
};
