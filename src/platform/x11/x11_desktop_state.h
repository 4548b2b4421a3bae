// SPDX-License-Identifier: MIT
// The inside of X11Desktop, shared by the files that implement its calls.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/win_types.h"
#include "platform/win_values.h"
#include "platform/x11/screen_awake.h"
#include "platform/x11/socket_watch.h"
#include "platform/x11/unix_processes.h"
#include "platform/x11/window_tracker.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_desktop.h"
#include "platform/x11/x11_extensions.h"

// A window handle of the Desktop interface is the X window's id.
inline Window ToWindow(WndHandle handle)
{
    return static_cast<Window>(handle);
}

struct X11DesktopState {
    explicit X11DesktopState(std::unique_ptr<X11Connection> openConnection)
        : connection(std::move(openConnection)), extensions(X11Extensions::Query(connection->display())),
          tracker(*connection, extensions), watch(ConnectionNumber(connection->display())),
          awake(connection->display(), extensions.screenSaver)
    {
        // The echo's atom: one round trip, timed as the first measure of
        // the connection's.
        const auto start = X11Connection::Clock::now();
        echoAtom = XInternAtom(connection->display(), "_DEMINEUR_ECHO", False);
        roundTrip = X11Connection::Clock::now() - start;
        WatchScreenSize();
    }

    // Asks the server to tell of every change of the screen's size, which
    // then updates what Xlib knows of the screen (DisplayWidth and the
    // rest): the game is placed on the screen as it is.
    void WatchScreenSize();

    Display* display() const { return connection->display(); }
    Window root() const { return connection->root(); }
    bool dead() const { return connection->dead(); }

    // Handles the events the server has sent so far, without waiting. The
    // socket is read only when the watch saw data arrive.
    void HandlePendingEvents();
    // The same, reading the socket in any case: before waiting in poll().
    void HandleSocketEvents();
    // Handles the events that arrived with the last reply; no system call.
    void HandleAlreadyQueuedEvents();
    void HandleEvent(const XEvent& event);

    std::unique_ptr<X11Connection> connection;
    X11Extensions extensions;
    WindowTracker tracker;
    UnixProcesses processes;
    SocketWatch watch;
    // The screen kept awake while a batch plays (SetThreadExecutionState).
    ScreenAwake awake;
    std::uint32_t executionState = ES_CONTINUOUS; // nothing kept awake
    X11Desktop::Counters counters;

    // The screen's player selection, once it was first claimed.
    Atom playerSelection = None;

    // Device contexts: the window each one reads (the root for the screen's).
    std::unordered_map<DcHandle, Window> deviceContexts;
    DcHandle nextDeviceContext = 1;

    // The repaint handshake: the last serial sent, the window it went to,
    // whether its answer came, and the input sent before it.
    std::uint32_t lastSerial = 0;
    Window lastSerialWindow = None;
    bool lastSerialAnswered = false;
    // WindowTracker::InputsSent() when the last serial was sent.
    std::uint64_t inputsBeforeLastSerial = 0;

    // The connection's round trip, for the repaint wait: measured when the
    // desktop opens, then by an echo, a client message that the desktop
    // sends its own reply window along with each repaint request.
    X11Connection::Clock::duration roundTrip{};
    Atom echoAtom = None;
    std::uint32_t echoSerial = 0;
    X11Connection::Clock::time_point echoSent{};
    bool echoAnswered = true;
    X11Connection::Clock::duration RepaintWait() const;
};
