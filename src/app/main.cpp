// SPDX-License-Identifier: MIT
// demineur: the program's window. It takes no command-line arguments and
// reads no settings: it connects to the desktop the games are played on,
// shows the window and runs the event loop until the window is closed.
#include <QApplication>
#include <QByteArray>

#include <cstdio>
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
