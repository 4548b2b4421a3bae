// SPDX-License-Identifier: MIT
#include "game/winmine_options.h"

#include "core/command_line_values.h"

namespace {

std::optional<GameLevel> ParseLevel(const std::string& text)
{
    static constexpr GameLevel kLevels[] = {GameLevel::Beginner, GameLevel::Intermediate, GameLevel::Expert};
    const std::optional<int> index = ParseLevelName(text);
    if (!index) return std::nullopt;
    return kLevels[*index];
}

} // namespace

std::optional<WinmineOptions> ParseWinmineOptions(const std::vector<std::string>& args, std::string& error)
{
    WinmineOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (const std::size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
        }
        const auto takeValue = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 < args.size()) return args[++i];
            error = "option " + name + " needs a value";
            return std::nullopt;
        };
        const auto noValue = [&]() {
            if (!inlineValue) return true;
            error = "option " + name + " takes no value";
            return false;
        };

        if (name == "--help" || name == "-h") {
            if (!noValue()) return std::nullopt;
            options.help = true;
        } else if (name == "--version") {
            if (!noValue()) return std::nullopt;
            options.version = true;
        } else if (name == "--no-menu") {
            if (!noValue()) return std::nullopt;
            options.publishMenu = false;
        } else if (name == "--seed") {
            const std::optional<std::string> value = takeValue();
            if (!value) return std::nullopt;
            options.seed = ParseWholeNumber(*value);
            if (!options.seed) {
                error = "bad seed \"" + *value + "\": a whole number from 0 is expected";
                return std::nullopt;
            }
        } else if (name == "--level") {
            const std::optional<std::string> value = takeValue();
            if (!value) return std::nullopt;
            const std::optional<GameLevel> level = ParseLevel(*value);
            if (!level) {
                error = "bad level \"" + *value + "\": beginner, intermediate or expert";
                return std::nullopt;
            }
            options.level = *level;
        } else if (name == "--title") {
            const std::optional<std::string> value = takeValue();
            if (!value) return std::nullopt;
            options.title = *value;
        } else {
            error = (name.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + name;
            return std::nullopt;
        }
    }
    return options;
}

std::string WinmineUsage()
{
    return "Usage: winmine.exe [options]\n"
           "A Minesweeper game window.\n"
           "  --level L    beginner (9x9, 10 mines), intermediate (16x16, 40) or expert (30x16, 99)\n"
           "  --seed N     the mines of the whole session (default: a new seed each start)\n"
           "  --title T    the window title (default: Minesweeper)\n"
           "  --no-menu    publish no menu bar\n"
           "  --help       this text\n"
           "  --version    the program's version\n"
           "Keys: F2 new game; 1, 2, 3 beginner, intermediate, expert.\n";
}
