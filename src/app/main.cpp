// SPDX-License-Identifier: MIT
// demineur: the program's window. It takes no command-line arguments (but
// answers --help and --version, for the manual page and packaging) and
// reads no settings: it connects to the desktop the games are played on,
// shows the window and runs the event loop until the window is closed.
#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/tform1.h"
#include "batch/display_check.h"

#ifdef _WIN32
#include "platform/win32/win32_desktop.h"
#else
#include "platform/x11/x11_desktop.h"
#endif

namespace {

const char kUsage[] =
    "Usage: demineur [--help | --version]\n"
    "Opens the window of D\xC3\xA9mineur, which plays batches of Minesweeper games by itself in the game's\n"
    "window: choose the level and the number of games, then press \"Jouer !\". When no game window is\n"
    "open, it starts winmine.exe. The log shows the player's reasoning and the summary of each batch.\n"
    "It needs an X display; demineur-batch plays the same without a window.\n"
    "\n"
    "  --help       this text\n"
    "  --version    the program's version\n"
    "\n"
    "Any other argument is ignored: the window reads no settings.\n"
    "Exit codes: 0 the window was closed; 1 no X display.\n";

std::unique_ptr<Desktop> OpenDesktop()
{
#ifdef _WIN32
    return std::make_unique<Win32Desktop>();
#else
    std::string error;
    std::unique_ptr<X11Desktop> desktop = X11Desktop::Open(nullptr, &error);
    if (!desktop) {
        std::fprintf(stderr,
                     "demineur: cannot open the X display (%s); run it in a desktop session, "
                     "or use demineur-batch --desktop sim\n",
                     error.c_str());
        return nullptr;
    }
    // The game is an X11 window, and the window's place on the screen is
    // part of its look: unless told otherwise, Qt uses X11 as well (and
    // not Wayland, where a program cannot place its window).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    return desktop;
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    // Answered before anything else, without a display.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("demineur " DEMINEUR_VERSION);
        return 0;
    }
    // Checked before Qt starts, which would abort without a display.
    const std::unique_ptr<Desktop> desktop = OpenDesktop();
    if (!desktop) return 1;
    // On a screen that cannot show the game's colours no game could be read.
    if (const std::string problem = DisplayColourProblem(*desktop); !problem.empty()) {
        std::fprintf(stderr, "demineur: %s\n", problem.c_str());
        return 1;
    }

    // The command line is not looked at: Qt sees the program name only.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    TForm1 Form1(*desktop);
    Form1.show();
    return QApplication::exec();
}
