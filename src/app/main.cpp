// SPDX-License-Identifier: MIT
// demineur: the program's window. Its command line only chooses the engine
// (--engine) and answers --help and --version; it reads no settings: it
// connects to the desktop the games are played on, shows the window beside
// the game's place and runs the event loop until the window is closed.
#include <QApplication>
#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/tform1.h"
#include "app/window_options.h"
#include "batch/display_check.h"
#include "platform/win_values.h"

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
        std::fprintf(stderr, "demineur: %s; demineur-batch --desktop sim needs none\n", error.c_str());
        return nullptr;
    }
    // The game is an X11 window, and the window's place on the screen is
    // part of its look: unless told otherwise, Qt uses X11 as well (and
    // not Wayland, where a program cannot place its window).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    return desktop;
#endif
}

// The screen's size in millimetres, from which the game's place is
// computed; 0 when it cannot be read.
void ScreenMillimetres(Desktop& desktop, int& horizontal, int& vertical)
{
    const DcHandle screen = desktop.GetDC(0);
    horizontal = desktop.GetDeviceCaps(screen, HORZSIZE);
    vertical = desktop.GetDeviceCaps(screen, VERTSIZE);
    desktop.ReleaseDC(0, screen);
}

// Standard output written whole, or the error on standard error.
int Written()
{
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
    std::fprintf(stderr, "demineur: cannot write to standard output\n");
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // Answered before anything else, without a display.
    const WindowOptions options = ParseWindowOptions(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (!options.error.empty()) {
        std::fprintf(stderr, "demineur: %s\nTry 'demineur --help'.\n", options.error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(WindowUsage().c_str(), stdout);
        return Written();
    }
    if (options.version) {
        std::puts("demineur " DEMINEUR_VERSION);
        return Written();
    }
    // Checked before Qt starts, which would abort without a display.
    const std::unique_ptr<Desktop> desktop = OpenDesktop();
    if (!desktop) return 1;
    // On a screen that cannot show the game's colours no game could be read.
    if (const std::string problem = DisplayColourProblem(*desktop); !problem.empty()) {
        std::fprintf(stderr, "demineur: %s\n", problem.c_str());
        return 1;
    }

    // Read before any batch: from then on the batch's thread alone uses
    // the desktop.
    int horizontalMm = 0;
    int verticalMm = 0;
    ScreenMillimetres(*desktop, horizontalMm, verticalMm);

    // Qt sees the program name only: the options are ours.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    TForm1 Form1(*desktop, options.engine);
    Form1.PlaceBesideGame(horizontalMm, verticalMm);
    Form1.show();
    Form1.SetCoachDesktop([] { return OpenDesktop(); });
    if (options.view) Form1.OpenPlayerView();
    if (options.coach) Form1.OpenCoach();
    return QApplication::exec();
}
