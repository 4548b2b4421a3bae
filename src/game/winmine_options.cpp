// SPDX-License-Identifier: MIT
#include "game/winmine_options.h"

#include "core/command_line.h"
#include "core/command_line_values.h"

namespace {

// Turns the argument list into WinmineOptions in two steps: SplitCommandLine separates names and
// values by a table of known options, then a loop converts and stores each value. A failure in
// either step fills error and returns nothing, so the caller gets no half-read options. Options
// left out keep the struct's defaults.
std::optional<GameLevel> ParseLevel(const std::string& text)
{
    static constexpr GameLevel kLevels[] = {GameLevel::Beginner, GameLevel::Intermediate, GameLevel::Expert};
    const std::optional<int> index = ParseLevelName(text);
    if (!index) return std::nullopt;
    // The index comes from ParseLevelName, so kLevels must keep the same order and cover each
    // index it can return.
    return kLevels[*index];
}

} // namespace

std::optional<WinmineOptions> ParseWinmineOptions(const std::vector<std::string>& args, std::string& error)
{
    // The flag tells whether the option takes a value. A new option needs a row here, a branch in
    // the loop below and a line in WinmineUsage.
    static constexpr OptionName kNames[] = {
        {"--help", false}, {"-h", false},     {"--version", false}, {"--no-menu", false},
        {"--seed", true},  {"--level", true}, {"--title", true},
    };
    const SplitOptions split = SplitCommandLine(args, kNames);
    if (!split.error.empty()) {
        error = split.error;
        return std::nullopt;
    }
    WinmineOptions options;
    for (const auto& [name, value] : split.options) {
        if (name == "--help" || name == "-h") {
            // Does not end the loop: a bad --seed or --level beside --help is still an error.
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "--no-menu") {
            options.publishMenu = false;
        } else if (name == "--seed") {
            options.seed = ParseWholeNumber(value);
            if (!options.seed) {
                error = "--seed takes a whole number, not " + QuoteArgument(value);
                return std::nullopt;
            }
        } else if (name == "--level") {
            const std::optional<GameLevel> level = ParseLevel(value);
            if (!level) {
                error = "--level takes beginner, intermediate or expert, not " + QuoteArgument(value);
                return std::nullopt;
            }
            options.level = *level;
        } else if (name == "--title") {
            options.title = value;
        }
    }
    return options;
}

std::string WinmineUsage()
{
    // The board sizes and mine counts repeat those of SizeOfLevel, and must change with them.
    return "Usage: winmine.exe [options]\n"
           "A Minesweeper game window.\n"
           "  --level L    beginner (9x9, 10 mines), intermediate (16x16, 40 mines)\n"
           "               or expert (30x16, 99 mines)\n"
           "  --seed N     the mines of the whole session (default: a new seed each start)\n"
           "  --title T    the window title (default: Minesweeper)\n"
           "  --no-menu    publish no menu bar\n"
           "  -h, --help   this text\n"
           "  --version    the program's version\n"
           "Options take their value as the next argument or after '=' (--seed=7).\n"
           "Keys: F2 new game; 1, 2, 3 beginner, intermediate, expert.\n";
}
