// SPDX-License-Identifier: MIT
#include "app/window_options.h"

#include <iterator>

#include "core/command_line_values.h"

// Turns the window's arguments into a WindowOptions and builds the help text that describes them.
// ParseWindowOptions picks the names valid for the system, has SplitCommandLine pair them with
// their values, then copies each pair into a field; the first error ends the parse with its
// message in the error field. Nothing is printed here: help and version are flags for the caller
// to act on. WindowUsage does not read the name table, so a new option has to be added to both.
WindowOptions ParseWindowOptions(const std::vector<std::string>& args, HelpSystem system)
{
    // "/?" has to stay last: off Windows the span is one shorter, six names of the seven, and
    // drops whichever entry ends the table.
    static constexpr OptionName kNames[] = {
        {"--help", false}, {"-h", false},      {"--version", false}, {"--engine", true},
        {"--view", false}, {"--coach", false}, {"/?", false},
    };
    // "/?" is a help only where Windows programs answer it.
    const std::span<const OptionName> names(kNames,
                                            system == HelpSystem::Windows ? std::size(kNames) : std::size(kNames) - 1);
    WindowOptions options;
    const SplitOptions split = SplitCommandLine(args, names);
    if (!split.error.empty()) {
        options.error = split.error;
        return options;
    }
    for (const auto& [name, value] : split.options) {
        if (name == "--version") {
            options.version = true;
        } else if (name == "--view") {
            options.view = true;
        } else if (name == "--coach") {
            options.coach = true;
        } else if (name == "--engine") {
            if (value == "classic") {
                options.engine = BatchEngine::Classic;
            } else if (value == "strong") {
                options.engine = BatchEngine::Strong;
            } else {
                // Options read earlier stay set: "--view --engine fast" returns view true along
                // with the error, so error has to be tested first.
                options.error = "--engine takes classic or strong, not " + QuoteArgument(value);
                return options;
            }
        } else {
            // Takes --help, -h and "/?"; a name added to the table without its own branch would
            // also ask for help.
            options.help = true;
        }
    }
    return options;
}

std::string WindowUsage(HelpSystem system)
{
    const bool windows = system == HelpSystem::Windows;
    std::string usage = windows ? "Usage: demineur [--engine classic|strong] [--view] [--coach]\n"
                                  "                [-h | --help | /? | --version]\n"
                                : "Usage: demineur [--engine classic|strong] [--view] [--coach]\n"
                                  "                [-h | --help | --version]\n";
    usage += "Opens the window of D\xC3\xA9mineur, which plays batches of Minesweeper games by\n"
             "itself in the game's window: choose the level and the number of games, then\n"
             "press \"Jouer !\". When no game window is open, it starts winmine.exe. The log\n"
             "shows the player's reasoning and the summary of each batch. Esc stops a\n"
             "batch after the turn in play; closing the window stops it and ends the\n"
             "program.\n";
    if (!windows) usage += "It needs an X display; demineur-batch plays the same without a window.\n";
    usage += "\n"
             "  --engine classic|strong   the engine that decides each turn (default classic)\n"
             "  --view                    opens the player's view: the board with each\n"
             "                            square's chance of a mine, and the batch's series\n"
             "  --coach                   opens the coach: the same view over a game you play\n"
             "                            by hand, which it reads without touching it\n";
    // Both variants are padded to 28 characters before the description, to line up with the
    // options above.
    usage += windows ? "  -h, --help, /?            this text\n" : "  -h, --help                this text\n";
    usage += "  --version                 the program's version\n";
    if (!windows)
        usage += "\n"
                 "Exit codes: 0 the window was closed; 1 no X display, or a screen of fewer\n"
                 "than 24 bits per pixel; 2 bad command line.\n";
    return usage;
}
