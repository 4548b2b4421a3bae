// SPDX-License-Identifier: MIT
#include "support/x11_windows.h"

#include <X11/Xatom.h>

#include "support/wait.h"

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
