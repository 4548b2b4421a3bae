// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string_view>

#include "core/command_line.h"
#include "core/command_line_values.h"

namespace {

// Turns the argument list into BatchOptions or a single error line, and builds the help text. One
// table pairs every option name with the function that checks and stores its value, and the names
// handed to the splitter are copied from that same table. ParseBatchOptions runs the handlers in
// the order of the split options and stops at the first error. Rules between options are checked
// after that loop, since an option may come before the one it depends on.
constexpr std::int32_t kMaxGames = 1000000;
// The error line in ReadJobs and the help text spell out 64 themselves, so a new limit has to be
// changed there too.
constexpr std::uint64_t kMaxJobs = 64;

// On failure value keeps what it held, so callers set it beforehand and look at the result before
// using it.
bool ParseUnsigned(const std::string& text, std::uint64_t& value)
{
    const std::optional<std::uint64_t> parsed = ParseWholeNumber(text);
    if (parsed) value = *parsed;
    return parsed.has_value();
}

// Each option below reads its value into the options and answers the error
// line, or an empty string when the value is good.

#ifdef _WIN32
constexpr std::string_view kRealDesktop = "win32";
#else
// Chosen at build time, so ReadDesktop accepts only this build's name for the real desktop and
// refuses the other system's.
constexpr std::string_view kRealDesktop = "x11";
#endif

// The whole number in text when it lies within [low, high].
std::optional<std::uint64_t> WholeNumberWithin(const std::string& text, std::uint64_t low, std::uint64_t high)
{
    std::uint64_t n = 0;
    // The parse has to come first: n is compared only once it holds the number. Both bounds count
    // as inside, so with 1 and 64 the text "64" passes and "65" gives nullopt.
    if (!ParseUnsigned(text, n) || n < low || n > high) return std::nullopt;
    return n;
}

// Flags ignore their value but take the parameter, so that they fit the same function pointer as
// the options with values. Setting the flag does not end the parsing: a bad option after it still
// yields an error.
std::string SetHelp(BatchOptions& o, const std::string& /*value*/)
{
    o.help = true;
    return {};
}

std::string SetVersion(BatchOptions& o, const std::string& /*value*/)
{
    o.version = true;
    return {};
}

std::string SetTrace(BatchOptions& o, const std::string& /*value*/)
{
    o.trace = true;
    return {};
}

std::string ReadCsv(BatchOptions& o, const std::string& v)
{
    // An empty csvPath means that no CSV was asked for, so an empty name would otherwise silently
    // drop the option.
    if (v.empty()) return "--csv takes a file name, not ''";
    o.csvPath = v;
    return {};
}

std::string ReadLevel(BatchOptions& o, const std::string& v)
{
    const std::optional<int> level = ParseLevelName(v);
    // Tests whether a level was found, not its index: beginner is index 0 and must pass.
    if (!level) return "--level takes beginner, intermediate or expert, not " + QuoteArgument(v);
    o.levelIndex = *level;
    return {};
}

std::string ReadGames(BatchOptions& o, const std::string& v)
{
    const std::optional<std::uint64_t> n = WholeNumberWithin(v, 1, kMaxGames);
    if (!n) return "--games takes a whole number from 1 to 1000000, not " + QuoteArgument(v);
    // The cast loses nothing, as the range check has already held the number to 1000000 at most.
    o.games = static_cast<std::int32_t>(*n);
    return {};
}

// The sim desktop is accepted on every build, the real one only under kRealDesktop. The comparison
// is exact, so "Sim" is refused.
std::string ReadDesktop(BatchOptions& o, const std::string& v)
{
    if (v == "sim")
        o.desktop = BatchOptions::DesktopKind::Sim;
    else if (v == kRealDesktop)
        o.desktop = BatchOptions::DesktopKind::Real;
    else
        return "--desktop takes " + std::string(kRealDesktop) + " or sim, not " + QuoteArgument(v);
    return {};
}

std::string ReadSeed(BatchOptions& o, const std::string& v)
{
    std::uint64_t s = 0;
    // There is no range beyond what ParseUnsigned accepts. Seed 0 is a real seed, because the
    // optional tells it apart from no seed at all.
    if (!ParseUnsigned(v, s)) return "--seed takes a whole number, not " + QuoteArgument(v);
    o.seed = s;
    return {};
}

std::string ReadEngine(BatchOptions& o, const std::string& v)
{
    if (v == "classic")
        o.engine = BatchOptions::Engine::Classic;
    else if (v == "strong")
        o.engine = BatchOptions::Engine::Strong;
    else
        return "--engine takes classic or strong, not " + QuoteArgument(v);
    return {};
}

std::string ReadJobs(BatchOptions& o, const std::string& v)
{
    const std::optional<std::uint64_t> n = WholeNumberWithin(v, 1, kMaxJobs);
    if (!n) return "--jobs takes a whole number from 1 to 64, not " + QuoteArgument(v);
    // Storing any value marks the option as given, so "--jobs 1" is not the same as leaving it
    // out: CombinationError then demands the sim desktop.
    o.jobs = static_cast<int>(*n);
    return {};
}

std::string ReadShard(BatchOptions& o, const std::string& v)
{
    const std::size_t slash = v.find('/');
    std::uint64_t k = 0;
    std::uint64_t n = 0;
    // The missing slash is tested first, because npos + 1 wraps to 0 and the second substr would
    // then read the whole text. Capping n at kMaxGames also caps k, which is at most n, so both
    // fit an int below. "2/3" is stored as (2, 3), while "3/2" and "0/3" are refused.
    if (slash == std::string::npos || !ParseUnsigned(v.substr(0, slash), k) || !ParseUnsigned(v.substr(slash + 1), n) ||
        k < 1 || n < 1 || k > n || n > kMaxGames)
        return "--shard takes K/N with 1 <= K <= N, not " + QuoteArgument(v);
    o.shard = std::make_pair(static_cast<int>(k), static_cast<int>(n));
    return {};
}

std::string ReadThinkMs(BatchOptions& o, const std::string& v)
{
    // Zero is allowed and leaves this limit off; the top of the range is ten minutes.
    const std::optional<std::uint64_t> n = WholeNumberWithin(v, 0, 600000);
    if (!n) return "--think-ms takes a whole number of milliseconds from 0 to 600000, not " + QuoteArgument(v);
    o.thinkMs = static_cast<int>(*n);
    return {};
}

std::string ReadThinkPlayouts(BatchOptions& o, const std::string& v)
{
    // Zero is allowed here too, and means that no layout count was asked for.
    const std::optional<std::uint64_t> n = WholeNumberWithin(v, 0, 1000000);
    if (!n) return "--think-playouts takes a whole number from 0 to 1000000, not " + QuoteArgument(v);
    o.thinkPlayouts = static_cast<int>(*n);
    return {};
}

// A plain function pointer, not a std::function, lets the whole table be a compile-time constant.
struct OptionHandler {
    OptionName option; // a flag (takesValue false) refuses "--name=value"
    std::string (*read)(BatchOptions&, const std::string& value);
};

// A new option needs its entry here and its lines in BatchUsage; kOptionNames follows by itself.
// Two spellings of one option are two entries with the same handler, as for --help and -h.
constexpr OptionHandler kOptions[] = {
    {{"--help", false}, SetHelp},        {{"-h", false}, SetHelp},
    {{"--version", false}, SetVersion},  {{"--csv", true}, ReadCsv},
    {{"--trace", false}, SetTrace},      {{"--level", true}, ReadLevel},
    {{"--games", true}, ReadGames},      {{"--desktop", true}, ReadDesktop},
    {{"--seed", true}, ReadSeed},        {{"--engine", true}, ReadEngine},
    {{"--jobs", true}, ReadJobs},        {{"--shard", true}, ReadShard},
    {{"--think-ms", true}, ReadThinkMs}, {{"--think-playouts", true}, ReadThinkPlayouts},
};

// Built at compile time with its size taken from kOptions, so the splitter's list cannot fall out
// of step with the handlers.
constexpr auto kOptionNames = [] {
    std::array<OptionName, std::size(kOptions)> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kOptions[i].option;
    return names;
}();

// The name must be in kOptions, since the entry found is dereferenced without a test for the end.
// ParseBatchOptions passes names from a split that was given this table's own names.
const OptionHandler& HandlerOf(std::string_view name)
{
    return *std::find_if(std::begin(kOptions), std::end(kOptions),
                         [&](const OptionHandler& handler) { return handler.option.name == name; });
}

// The options that only make sense together, checked once all are read.
std::string CombinationError(const BatchOptions& o)
{
    // The real desktop is the default, so --seed alone is refused as well.
    if (o.seed && o.desktop != BatchOptions::DesktopKind::Sim)
        return "--seed goes with --desktop sim (the real game draws its own mines)";
    // When both options are given, the message names --jobs.
    if ((o.jobs || o.shard) && o.desktop != BatchOptions::DesktopKind::Sim)
        return std::string(o.jobs ? "--jobs" : "--shard") +
               " goes with --desktop sim (one game window plays one game at a time)";
    // Compared with the final number of games, so without --games the limit is 100 parts. More
    // parts than games would leave some empty: for 3 games in 4 parts, ShardRange gives part 1 the
    // range from 1 to 0.
    if (o.shard && o.shard->second > o.games) return "--shard cuts the run into more parts than it has games";
    // These are plain numbers with 0 as default, so an explicit "--think-ms 0" passes with the
    // classic engine just as if it were absent.
    if ((o.thinkMs > 0 || o.thinkPlayouts > 0) && o.engine != BatchOptions::Engine::Strong)
        return std::string(o.thinkMs > 0 ? "--think-ms" : "--think-playouts") +
               " goes with --engine strong (the think mode is the strong engine's)";
    return {};
}

} // namespace

// The system comes from the caller, not from the build, so either text can be produced on any
// platform. Ranges and defaults are written out by hand and must follow the handlers and
// BatchOptions.
std::string BatchUsage(HelpSystem system)
{
    const bool windows = system == HelpSystem::Windows;
    std::string usage = "Usage: demineur-batch [options]\n"
                        "Plays a batch of Minesweeper games by itself and prints the log and the\n"
                        "summary.\n"
                        "\n"
                        "  --level beginner|intermediate|expert\n"
                        "                     the level of the batch (default beginner)\n"
                        "  --games N          number of games, 1 to 1000000 (default 100)\n"
                        "  --trace            also print the solver's trace lines\n";
    usage += windows ? "  --desktop win32|sim\n"
                       "                     win32: the game window on this desktop (default);\n"
                     : "  --desktop x11|sim  x11: the game window on the X display (default);\n";
    // Continues the --desktop entry begun just above, so the two pieces must stay in this order.
    usage += "                     sim: an in-process desktop and game, no display needed,\n"
             "                     on a virtual clock: the summary's times and the CSV's\n"
             "                     play times are virtual (its waits take no real time),\n"
             "                     while the progress bar counts real games per second\n"
             "  --seed S           sim only: the games' mines and the solver's draws\n"
             "  --engine classic|strong\n"
             "                     the engine that decides each turn (default classic)\n"
             "  --think-ms T       strong engine: at each guess, play the best few squares\n"
             "                     out on drawn layouts for up to T ms (default 0: off)\n"
             "  --think-playouts N strong engine: the same, up to N layouts per guess\n"
             "                     (with --think-ms, whichever ends first; alone, a\n"
             "                     seeded run replays alike on any machine)\n"
             "  --jobs N           sim only: play on N threads, 1 to 64. Every game then\n"
             "                     draws from --seed and its own number, so the log and\n"
             "                     the summary are the same for every N; a run without\n"
             "                     --jobs or --shard draws its games from one generator\n"
             "                     and so plays other games than any --jobs N\n"
             "  --shard K/N        sim only: play the K-th of N equal parts of the run\n"
             "  --csv FILE         also write one row per game to FILE, with a header:\n"
             "                     game (1 to N in the order played), result, moves by\n"
             "                     each strategy, play time in ms, level, seed,\n"
             "                     wall-clock ms since the start, and log_number: the\n"
             "                     game's number in the log, which counts down from N-1\n"
             "                     to 0 (log_number = N - game; \"Fastest game (33)\" is\n"
             "                     the row whose log_number is 33). The printed output\n"
             "                     stays the same. FILE is only replaced once the batch\n"
             "                     can play. With '-' the rows go to standard output and\n"
             "                     the log to standard error\n"
             "  -h, --help         this text\n"
             "  --version          the program's version\n"
             "\n"
             "Options take their value as the next argument or after '=' (--games=5); a\n"
             "value that begins with '--' goes after '='.\n";
    // Only the text for other systems speaks of SIGTERM and its exit code 143, which is 128 plus
    // signal number 15.
    usage += windows ? "Ctrl+C stops the batch after the game in play and prints the summary; a\n"
                       "second Ctrl+C ends the program at once.\n"
                       "\n"
                       "Exit codes: 0 the batch ran; 1 another batch plays on this display, no\n"
                       "game window could be found or started, the batch was cut short (the window\n"
                       "went away, no new game, games given up), or the output could not be\n"
                       "written; 2 bad command line; 130 stopped by Ctrl+C. With --csv: 1 also\n"
                       "when a row could not be written; 2 when FILE cannot be opened.\n"
                     : "Ctrl+C (or SIGTERM) stops the batch after the game in play and prints the\n"
                       "summary; a second Ctrl+C ends the program at once.\n"
                       "\n"
                       "Exit codes: 0 the batch ran; 1 another batch plays on this display, no\n"
                       "game window could be found or started, the batch was cut short (the window\n"
                       "went away, no new game, games given up), or the output could not be\n"
                       "written; 2 bad command line; 130 or 143 stopped by SIGINT or SIGTERM. With\n"
                       "--csv: 1 also when a row could not be written; 2 when FILE cannot be\n"
                       "opened.\n";
    return usage;
}

ParsedOptions ParseBatchOptions(const std::vector<std::string>& args)
{
    ParsedOptions parsed;
    const SplitOptions split = SplitCommandLine(args, kOptionNames);
    // A split error returns before any handler runs, so the options still hold their defaults.
    if (!split.error.empty()) {
        parsed.error = split.error;
        return parsed;
    }
    for (const OptionArgument& argument : split.options) {
        // A good value assigns an empty error, which lets the loop go on. After a bad one the
        // options keep what was read so far, so callers must look at error first.
        parsed.error = HandlerOf(argument.name).read(parsed.options, argument.value);
        if (!parsed.error.empty()) return parsed;
    }
    // With "--seed 5 --desktop sim" the desktop is still Real while the seed is read, so this
    // check has to wait for the loop to end.
    parsed.error = CombinationError(parsed.options);
    return parsed;
}
