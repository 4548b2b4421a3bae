// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/command_line_values.h"

namespace {

constexpr std::int32_t kMaxGames = 1000000;
constexpr std::uint64_t kMaxJobs = 64;

bool ParseUnsigned(const std::string& text, std::uint64_t& value)
{
    const std::optional<std::uint64_t> parsed = ParseWholeNumber(text);
    if (parsed) value = *parsed;
    return parsed.has_value();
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
           "  --engine classic|strong                the engine that decides each turn (default classic)\n"
           "  --jobs N                               sim only: play on N threads, 1 to 64 (same results\n"
           "                                         for every N)\n"
           "  --shard K/N                            sim only: play the K-th of N equal parts of the run\n"
           "  --csv FILE                             also write one row per game to FILE (CSV with a header:\n"
           "                                         game, result, moves by each strategy, play time in ms,\n"
           "                                         level, seed, wall-clock ms since the start); the printed\n"
           "                                         output stays the same. FILE is only replaced once the\n"
           "                                         batch can play. With '-' the rows go to standard output\n"
           "                                         and the log to standard error\n"
           "  -h, --help                             this text\n"
           "  --version                              the program's version\n"
           "\n"
           "Options take their value as the next argument or after '=' (--games=5).\n"
           "Ctrl+C (or SIGTERM) stops the batch after the game in play and prints the summary; a second\n"
           "Ctrl+C ends the program at once.\n"
           "\n"
           "Exit codes: 0 the batch ran; 1 no game window could be found or started, or it went away, or\n"
           "the output could not be written; 2 bad command line; 130 or 143 stopped by SIGINT or SIGTERM.\n"
           "With --csv: 1 also when a row could not be written; 2 when FILE cannot be opened.\n";
}

ParsedOptions ParseBatchOptions(const std::vector<std::string>& args)
{
    ParsedOptions parsed;
    BatchOptions& o = parsed.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // --name=value gives the value in the same argument.
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (const std::size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = arg.substr(equals + 1);
            arg.resize(equals);
        }
        const auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                parsed.error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        const bool isFlag = arg == "--help" || arg == "-h" || arg == "--version" || arg == "--trace";
        if (isFlag && inlineValue) {
            parsed.error = arg + " takes no value";
            return parsed;
        }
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
            if (const std::optional<int> level = ParseLevelName(v))
                o.levelIndex = *level;
            else {
                parsed.error = "--level takes beginner, intermediate or expert, not " + QuoteArgument(v);
                return parsed;
            }
        } else if (arg == "--games") {
            if (!value(v)) return parsed;
            std::uint64_t n = 0;
            if (!ParseUnsigned(v, n) || n < 1 || n > kMaxGames) {
                parsed.error = "--games takes a whole number from 1 to 1000000, not " + QuoteArgument(v);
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
                               " or sim, not " + QuoteArgument(v);
                return parsed;
            }
        } else if (arg == "--seed") {
            if (!value(v)) return parsed;
            std::uint64_t s = 0;
            if (!ParseUnsigned(v, s)) {
                parsed.error = "--seed takes a whole number, not " + QuoteArgument(v);
                return parsed;
            }
            o.seed = s;
        } else if (arg == "--engine") {
            if (!value(v)) return parsed;
            if (v == "classic")
                o.engine = BatchOptions::Engine::Classic;
            else if (v == "strong")
                o.engine = BatchOptions::Engine::Strong;
            else {
                parsed.error = "--engine takes classic or strong, not " + QuoteArgument(v);
                return parsed;
            }
        } else if (arg == "--jobs") {
            if (!value(v)) return parsed;
            std::uint64_t n = 0;
            if (!ParseUnsigned(v, n) || n < 1 || n > kMaxJobs) {
                parsed.error = "--jobs takes a whole number from 1 to 64, not " + QuoteArgument(v);
                return parsed;
            }
            o.jobs = static_cast<int>(n);
        } else if (arg == "--shard") {
            if (!value(v)) return parsed;
            const std::size_t slash = v.find('/');
            std::uint64_t k = 0;
            std::uint64_t n = 0;
            if (slash == std::string::npos || !ParseUnsigned(v.substr(0, slash), k) ||
                !ParseUnsigned(v.substr(slash + 1), n) || k < 1 || n < 1 || k > n || n > kMaxGames) {
                parsed.error = "--shard takes K/N with 1 <= K <= N, not " + QuoteArgument(v);
                return parsed;
            }
            o.shard = std::make_pair(static_cast<int>(k), static_cast<int>(n));
        } else {
            parsed.error = "unknown option " + QuoteArgument(args[i]);
            return parsed;
        }
    }
    if (o.seed && o.desktop != BatchOptions::DesktopKind::Sim) {
        parsed.error = "--seed goes with --desktop sim (the real game draws its own mines)";
        return parsed;
    }
    if ((o.jobs || o.shard) && o.desktop != BatchOptions::DesktopKind::Sim) {
        parsed.error = std::string(o.jobs ? "--jobs" : "--shard") +
                       " goes with --desktop sim (one game window plays one game at a time)";
        return parsed;
    }
    if (o.shard && o.shard->second > o.games) {
        parsed.error = "--shard cuts the run into more parts than it has games";
        return parsed;
    }
    return parsed;
}
