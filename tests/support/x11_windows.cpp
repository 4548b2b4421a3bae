// SPDX-License-Identifier: MIT
#include "support/x11_windows.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "support/wait.h"

namespace {

// The connections of the tests and benchmarks look at windows that may go
// at any moment (a game just killed, a window manager's frame): their errors
// are expected and must not end the program, as Xlib's default handler
// would. Installed before main, so before any desktop exists: the desktop's
// handler passes the errors of the other connections on to this one. Every
// program that looks for windows links this file.
int IgnoreTestConnectionError(Display*, XErrorEvent*)
{
    return 0;
}
const bool kTestErrorHandlerInstalled = (XSetErrorHandler(IgnoreTestConnectionError), true);

} // namespace

Window FindWindowOfProcess(Display* display, pid_t pid)
{
    const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return None;
    Window found = None;
    for (unsigned i = 0; i < count && found == None; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data != nullptr && items == 1 && (*reinterpret_cast<long*>(data) & 0xFFFFFFFFL) == pid)
            found = children[i];
        if (data != nullptr) XFree(data);
    }
    if (children != nullptr) XFree(children);
    return found;
}

Window WaitForWindowOfProcess(Display* display, pid_t pid, std::chrono::milliseconds bound)
{
    Window found = None;
    WaitUntil(bound, [&] {
        const Window window = FindWindowOfProcess(display, pid);
        XWindowAttributes attributes{};
        if (window != None && XGetWindowAttributes(display, window, &attributes) != 0 &&
            attributes.map_state == IsViewable)
            found = window;
        return found != None;
    });
    return found;
}

std::optional<long> WmState(Display* display, Window window)
{
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<long> state;
    if (XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &items, &after, &data) ==
            Success &&
        type == wmState && format == 32 && data != nullptr && items > 0)
        state = reinterpret_cast<long*>(data)[0];
    if (data != nullptr) XFree(data);
    return state;
}

bool WaitForWindowManager(Display* display, std::chrono::milliseconds bound)
{
    // A window manager (openbox) announces itself on the root window before
    // it takes new windows, and one mapped in those first moments may be
    // left unmanaged, and unmapped, until another is mapped. So a fresh
    // probe is mapped each time one is not taken within a short while.
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + bound;
    bool managed = false;
    while (!managed && Clock::now() < end) {
        const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
        XMapWindow(display, probe);
        XSync(display, False);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        managed = WaitUntil(std::clamp(left, std::chrono::milliseconds(0), std::chrono::milliseconds(500)),
                            [&] { return WmState(display, probe).has_value(); });
        XDestroyWindow(display, probe);
        XSync(display, False);
    }
    return managed;
}
