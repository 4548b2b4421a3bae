// SPDX-License-Identifier: MIT
// winmine.exe: the stand-in Minesweeper game on X11.
#include <unistd.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "game/winmine_game.h"
#include "game/x11/winmine_options.h"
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

std::uint64_t FreshSeed()
{
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const std::optional<WinmineOptions> options =
        ParseWinmineOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "winmine.exe: %s\n%s", error.c_str(), WinmineUsage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(WinmineUsage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::puts("winmine.exe " DEMINEUR_VERSION);
        return 0;
    }

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "winmine.exe: cannot open the X display (is DISPLAY set?)\n");
        return 1;
    }
    XSetErrorHandler(IgnoreError);
    XSetIOErrorHandler(ServerGone);

    int status = 0;
    try {
        WinmineGame game(options->level, options->seed.value_or(FreshSeed()));
        X11GameWindow window(display, game, *options);
        status = window.Run();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "winmine.exe: %s\n", failure.what());
        status = 1;
    }
    XCloseDisplay(display);
    return status;
}
