// SPDX-License-Identifier: MIT
// x11_window_churn: another program that makes and destroys top-level
// windows, each with two children, as fast as the X server takes them,
// until it is killed. It writes one byte to its standard output once its
// first 300 windows exist, so that its starter knows the churn is under
// way. Windows titled as the game stay hidden (the top-level window, or the
// child inside a hidden one), so no churned window is one a search may
// take. Started by tests/platform/x11/x11_hostile_windows_test.cpp.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLive = 300;

// Nothing is synchronised: the churn sends as fast as the connection goes.
Window MakeWindow(Display* display, Window parent, const char* property, const char* type, const std::string& title,
                  bool map)
{
    const Window window = XCreateSimpleWindow(display, parent, 0, 0, 20, 20, 0, 0, 0);
    XChangeProperty(display, window, XInternAtom(display, property, False), XInternAtom(display, type, False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    if (map) XMapWindow(display, window);
    return window;
}

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;
    const Window root = DefaultRootWindow(display);
    std::vector<Window> live;
    unsigned made = 0;
    const auto makeOne = [&] {
        const bool hidden = made % 2 == 0;
        const std::string title = hidden ? "Minesweeper" : "Churn " + std::to_string(made);
        const Window window = MakeWindow(display, root, "_NET_WM_NAME", "UTF8_STRING", title, !hidden);
        MakeWindow(display, window, "WM_NAME", "STRING", "Child", true);
        MakeWindow(display, window, "WM_NAME", "STRING", "D\xE9mineur", hidden);
        live.push_back(window);
        ++made;
    };
    while (live.size() < kLive) makeOne();
    XSync(display, False);
    const char ready = 1;
    if (write(STDOUT_FILENO, &ready, 1) != 1) return 1;
    close(STDOUT_FILENO);
    for (std::size_t next = 0;; next = (next + 1) % kLive) {
        XDestroyWindow(display, live[next]);
        makeOne();
        live[next] = live.back();
        live.pop_back();
        if (made % 16 == 0) XSync(display, False);
    }
}
