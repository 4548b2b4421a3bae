// SPDX-License-Identifier: MIT
#include "cli/desktop_choice.h"

#include "sim/sim_desktop.h"
#ifdef _WIN32
#include "platform/win32/win32_desktop.h"
#else
#include "platform/x11/x11_desktop.h"
#endif

ChosenDesktop ChooseDesktop(BatchOptions::DesktopKind kind, std::uint64_t seed)
{
    ChosenDesktop chosen;
    if (kind == BatchOptions::DesktopKind::Sim) {
        auto sim = std::make_unique<SimDesktop>();
        // Long runs keep no record of every message; counts go on.
        sim->SetRecording(false);
        SimDesktop::GameWindowOptions game;
        game.seed = seed;
        // No game is open: the solver starts "winmine.exe", as on a real desktop.
        sim->RegisterProgram("winmine.exe", SimDesktop::GameProgram(game));
        chosen.desktop = std::move(sim);
        return chosen;
    }
#ifdef _WIN32
    chosen.desktop = std::make_unique<Win32Desktop>();
#else
    std::string error;
    chosen.desktop = X11Desktop::Open(nullptr, &error);
    if (!chosen.desktop) chosen.error = error + "; run it in a desktop session or under xvfb-run, or use --desktop sim";
#endif
    return chosen;
}
