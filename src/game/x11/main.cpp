// SPDX-License-Identifier: MIT
// winmine.exe: the stand-in Minesweeper game on X11.
#include <unistd.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "game/winmine_game.h"
#include "game/winmine_main.h"
#include "game/x11/x11_game_window.h"

namespace {

// Errors come from requests about other clients' windows (a requester's
// reply window that has gone): they change nothing for the game.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// The server went away: the window with it. Leave quietly.
int ServerGone(Display*)
{
    _exit(0);
}

// The game in its X11 window until the window closes.
int RunOnX11(const WinmineOptions& options, std::uint64_t seed)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "winmine.exe: cannot open the X display (is DISPLAY set?)\n");
        return 1;
    }
    XSetErrorHandler(IgnoreError);
    XSetIOErrorHandler(ServerGone);

    int status = 0;
    try {
        WinmineGame game(options.level, seed);
        X11GameWindow window(display, game, options);
        status = window.Run();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "winmine.exe: %s\n", failure.what());
        status = 1;
    }
    XCloseDisplay(display);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    return RunWinmine("winmine.exe", DEMINEUR_VERSION, std::vector<std::string>(argv + 1, argv + argc), RunOnX11);
}
