// SPDX-License-Identifier: MIT
// X protocol errors of a connection, recorded instead of ending the program.
//
// Xlib's default error handler prints and exits; a library layer must do
// neither. The handler installed here records each error of a registered
// connection with the serial of the request that caused it, so that the
// code that made the request can ask afterwards whether it failed. Errors
// of connections that are not registered go to the handler that was in
// place before, so the host program keeps its own behaviour.
//
// The same registry answers for the connection's loss: Xlib first calls the
// process-wide I/O error handler, whose default prints and exits, then the
// connection's exit handler. For the connections owned here the
// process-wide one returns, so that the connection's handler can mark it
// dead; other connections keep the handler they had. One registry under one
// lock holds both handlers' connections and the handlers they replaced.
//
// A request that waits for a reply (XGetImage, XGetWindowProperty ...)
// reports its error during the call; a one-way request (XSendEvent,
// XSelectInput ...) only once the connection next reads from the server.
#pragma once

#include <X11/Xlib.h>

#include <deque>

class X11ErrorLog {
public:
    explicit X11ErrorLog(Display* display);
    ~X11ErrorLog();
    X11ErrorLog(const X11ErrorLog&) = delete;
    X11ErrorLog& operator=(const X11ErrorLog&) = delete;

    // The serial the next request will carry: pass it to FailedSince.
    unsigned long NextSerial() const { return NextRequest(display_); }
    // Whether a request with a serial from firstSerial on has failed
    // (only those about resource, when it is not 0). Reads nothing from
    // the server: call it after a reply or XSync when the answer matters.
    bool FailedSince(unsigned long firstSerial, XID resource = 0) const;

    // Whether a lost connection is ours to handle (see above); the I/O error
    // handler is installed at the first call.
    static void OwnLostConnection(Display* display);
    static void DisownLostConnection(Display* display);

private:
    struct Failure {
        unsigned long serial;
        XID resource;
    };
    static int Handler(Display* display, XErrorEvent* error);
    static int IoHandler(Display* display);
    void Record(const XErrorEvent& error);

    Display* display_;
    std::deque<Failure> failures_; // the most recent ones only
};
