// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <charconv>

namespace {

constexpr std::int32_t kMaxGames = 1000000;

bool ParseUnsigned(const std::string& text, std::uint64_t& value)
{
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

std::string BatchUsage()
{
    return "Usage: demineur-batch [options]\n"
           "Plays a batch of Minesweeper games by itself and prints the log and the summary.\n"
           "\n"
           "  --level beginner|intermediate|expert   level of the batch (default beginner)\n"
           "  --games N                              number of games, 1 to 1000000 (default 100)\n"
           "  --trace                                also print the solver's trace lines\n"
#ifdef _WIN32
           "  --desktop win32|sim                    win32: the game window on this desktop (default);\n"
#else
           "  --desktop x11|sim                      x11: the game window on the X display (default);\n"
#endif
           "                                         sim: an in-process desktop and game, no display needed\n"
           "  --seed S                               sim only: the games' mines and the solver's draws\n"
           "  --csv FILE                             also write one row per game to FILE (CSV with a header:\n"
           "                                         game, result, moves by each strategy, play time in ms,\n"
           "                                         level, seed, wall-clock ms since the start); the printed\n"
           "                                         output stays the same\n"
           "  --help                                 this text\n"
           "  --version                              the program's version\n"
           "\n"
           "Exit codes: 0 the batch ran; 1 no game window could be found or started, or it went away;\n"
           "2 bad command line.\n"
           "With --csv: 1 also when a row could not be written; 2 when FILE cannot be opened.\n";
}

ParsedOptions ParseBatchOptions(const std::vector<std::string>& args)
{
    ParsedOptions parsed;
    BatchOptions& o = parsed.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                parsed.error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--csv") {
            if (!value(v)) return parsed;
            if (v.empty()) {
                parsed.error = "--csv takes a file name, not ''";
                return parsed;
            }
            o.csvPath = v;
        } else if (arg == "--trace") {
            o.trace = true;
        } else if (arg == "--level") {
            if (!value(v)) return parsed;
            if (v == "beginner")
                o.levelIndex = 0;
            else if (v == "intermediate")
                o.levelIndex = 1;
            else if (v == "expert")
                o.levelIndex = 2;
            else {
                parsed.error = "--level takes beginner, intermediate or expert, not '" + v + "'";
                return parsed;
            }
        } else if (arg == "--games") {
            if (!value(v)) return parsed;
            std::uint64_t n = 0;
            if (!ParseUnsigned(v, n) || n < 1 || n > kMaxGames) {
                parsed.error = "--games takes a whole number from 1 to 1000000, not '" + v + "'";
                return parsed;
            }
            o.games = static_cast<std::int32_t>(n);
        } else if (arg == "--desktop") {
            if (!value(v)) return parsed;
            if (v == "sim") o.desktop = BatchOptions::DesktopKind::Sim;
#ifdef _WIN32
            else if (v == "win32")
                o.desktop = BatchOptions::DesktopKind::Real;
#else
            else if (v == "x11")
                o.desktop = BatchOptions::DesktopKind::Real;
#endif
            else {
                parsed.error = "--desktop takes " +
                               std::string(
#ifdef _WIN32
                                   "win32"
#else
                                   "x11"
#endif
                                   ) +
                               " or sim, not '" + v + "'";
                return parsed;
            }
        } else if (arg == "--seed") {
            if (!value(v)) return parsed;
            std::uint64_t s = 0;
            if (!ParseUnsigned(v, s)) {
                parsed.error = "--seed takes a whole number, not '" + v + "'";
                return parsed;
            }
            o.seed = s;
        } else {
            parsed.error = "unknown option '" + arg + "'";
            return parsed;
        }
    }
    if (o.seed && o.desktop != BatchOptions::DesktopKind::Sim) {
        parsed.error = "--seed goes with --desktop sim (the real game draws its own mines)";
        return parsed;
    }
    return parsed;
}
