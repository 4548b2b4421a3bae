// SPDX-License-Identifier: MIT
// The command line of the window, the same on both systems (demineur on
// Linux, demineur.exe on Windows): it chooses the engine, may open the
// player's view or the coach with the window, and answers the help and the
// version. Free of any toolkit, so that both fronts read it
// alike and its cases are tested once.
#pragma once

#include <string>
#include <vector>

#include "app/batch_presenter.h"
#include "core/command_line.h"

struct WindowOptions {
    BatchEngine engine = BatchEngine::Classic;
    bool view = false;  // --view: the player's view opens with the window
    bool coach = false; // --coach: the coach opens with the window
    bool help = false;
    bool version = false;
    std::string error; // empty when the command line is valid
};

// args are the arguments after the program's name, in UTF-8. On Windows "/?"
// asks for the help as well, as Windows programs do.
WindowOptions ParseWindowOptions(const std::vector<std::string>& args, HelpSystem system = kThisHelpSystem);

// The text of the help, true for the system (UTF-8, lines of at most 80
// columns).
std::string WindowUsage(HelpSystem system = kThisHelpSystem);
