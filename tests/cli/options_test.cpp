// SPDX-License-Identifier: MIT
// The command line of demineur-batch and the text of its progress bar.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/progress_bar.h"

namespace {

using Args = std::vector<std::string>;
using Kind = BatchOptions::DesktopKind;

// The name of this system's own desktop on the command line.
#ifdef _WIN32
constexpr const char* kRealDesktop = "win32";
#else
constexpr const char* kRealDesktop = "x11";
#endif

struct GoodCase {
    const char* name;
    Args args;
    int levelIndex;
    std::int32_t games;
    bool trace;
    Kind desktop;
    std::optional<std::uint64_t> seed;
    bool help;
};

class GoodCommandLine : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodCommandLine, GivesTheseOptions)
{
    const GoodCase& c = GetParam();
    const ParsedOptions parsed = ParseBatchOptions(c.args);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.levelIndex, c.levelIndex);
    EXPECT_EQ(parsed.options.games, c.games);
    EXPECT_EQ(parsed.options.trace, c.trace);
    EXPECT_EQ(parsed.options.desktop, c.desktop);
    EXPECT_EQ(parsed.options.seed, c.seed);
    EXPECT_EQ(parsed.options.help, c.help);
}

INSTANTIATE_TEST_SUITE_P(
    Options, GoodCommandLine,
    testing::Values(
        GoodCase{"Defaults", {}, 0, 100, false, Kind::Real, std::nullopt, false},
        GoodCase{"Intermediate", {"--level", "intermediate"}, 1, 100, false, Kind::Real, std::nullopt, false},
        GoodCase{"Expert", {"--level", "expert"}, 2, 100, false, Kind::Real, std::nullopt, false},
        GoodCase{"Beginner", {"--level", "beginner"}, 0, 100, false, Kind::Real, std::nullopt, false},
        GoodCase{"OneGame", {"--games", "1"}, 0, 1, false, Kind::Real, std::nullopt, false},
        GoodCase{"AMillionGames", {"--games", "1000000"}, 0, 1000000, false, Kind::Real, std::nullopt, false},
        GoodCase{"Trace", {"--trace"}, 0, 100, true, Kind::Real, std::nullopt, false},
        GoodCase{"Sim", {"--desktop", "sim"}, 0, 100, false, Kind::Sim, std::nullopt, false},
        GoodCase{"Real", {"--desktop", kRealDesktop}, 0, 100, false, Kind::Real, std::nullopt, false},
        // The seed may come before the desktop it goes with.
        GoodCase{"SeedThenSim", {"--seed", "42", "--desktop", "sim"}, 0, 100, false, Kind::Sim, 42, false},
        GoodCase{"Help", {"--help"}, 0, 100, false, Kind::Real, std::nullopt, true},
        GoodCase{"ShortHelp", {"-h"}, 0, 100, false, Kind::Real, std::nullopt, true},
        // --name=value is the same as --name value, for every option that
        // takes a value; the value may hold '=' and may be empty.
        GoodCase{"GamesEquals", {"--games=5"}, 0, 5, false, Kind::Real, std::nullopt, false},
        GoodCase{"AllEquals",
                 {"--desktop=sim", "--level=intermediate", "--games=7", "--seed=9", "--trace"},
                 1,
                 7,
                 true,
                 Kind::Sim,
                 9,
                 false},
        GoodCase{"MixedForms", {"--level", "expert", "--games=12"}, 2, 12, false, Kind::Real, std::nullopt, false},
        GoodCase{"Everything",
                 {"--desktop", "sim", "--level", "expert", "--games", "250", "--trace", "--seed", "0"},
                 2,
                 250,
                 true,
                 Kind::Sim,
                 0,
                 false}),
    [](const testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    Args args;
    const char* error;
};

class BadCommandLine : public testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, IsRejectedWithAMessageThatNamesTheFault)
{
    std::string expected = GetParam().error;
    // The desktop's own name differs by system.
    if (const auto at = expected.find("x11 or sim"); at != std::string::npos) expected.replace(at, 3, kRealDesktop);
    EXPECT_EQ(ParseBatchOptions(GetParam().args).error, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Options, BadCommandLine,
    testing::Values(
        BadCase{"ZeroGames", {"--games", "0"}, "--games takes a whole number from 1 to 1000000, not '0'"},
        BadCase{
            "TooManyGames", {"--games", "1000001"}, "--games takes a whole number from 1 to 1000000, not '1000001'"},
        BadCase{"GamesNotANumber", {"--games", "abc"}, "--games takes a whole number from 1 to 1000000, not 'abc'"},
        BadCase{"NegativeGames", {"--games", "-3"}, "--games takes a whole number from 1 to 1000000, not '-3'"},
        BadCase{
            "GamesWithTrailingText", {"--games", "12x"}, "--games takes a whole number from 1 to 1000000, not '12x'"},
        BadCase{"HugeGames",
                {"--games", "99999999999999999999999"},
                "--games takes a whole number from 1 to 1000000, not '99999999999999999999999'"},
        BadCase{"GamesWithoutValue", {"--games"}, "--games needs a value"},
        BadCase{"UnknownLevel", {"--level", "hard"}, "--level takes beginner, intermediate or expert, not 'hard'"},
        BadCase{"LevelWithoutValue", {"--level"}, "--level needs a value"},
        BadCase{"UnknownDesktop", {"--desktop", "wayland"}, "--desktop takes x11 or sim, not 'wayland'"},
        BadCase{"SeedNotANumber", {"--desktop", "sim", "--seed", "x1"}, "--seed takes a whole number, not 'x1'"},
        BadCase{
            "SeedWithoutSim", {"--seed", "7"}, "--seed goes with --desktop sim (the real game draws its own mines)"},
        BadCase{"UnknownOption", {"--games", "3", "--fast"}, "unknown option '--fast'"},
        BadCase{"StrayWord", {"beginner"}, "unexpected argument 'beginner'"},
        BadCase{"EmptyEqualsValue", {"--games="}, "--games takes a whole number from 1 to 1000000, not ''"},
        BadCase{
            "ValueWithEquals", {"--level=expert=1"}, "--level takes beginner, intermediate or expert, not 'expert=1'"},
        BadCase{"FlagWithValue", {"--trace=yes"}, "--trace takes no value"},
        BadCase{"HelpWithValue", {"--help=all"}, "--help takes no value"},
        BadCase{"UnknownWithValue", {"--fast=1"}, "unknown option '--fast=1'"},
        BadCase{"SingleDashWord", {"-games", "3"}, "unknown option '-games'"},
        BadCase{"EmptyCsvEquals", {"--csv="}, "--csv takes a file name, not ''"},
        // An option where a value belongs: the value is missing, for every
        // option that takes one, whatever option follows.
        BadCase{"GamesThenOption", {"--games", "--level", "expert"}, "--games needs a value"},
        BadCase{"CsvThenOption", {"--csv", "--games", "5"}, "--csv needs a value"},
        BadCase{"LevelThenFlag", {"--level", "--trace"}, "--level needs a value"},
        BadCase{"DesktopThenHelp", {"--desktop", "-h"}, "--desktop needs a value"},
        BadCase{"SeedThenOption", {"--seed", "--desktop", "sim"}, "--seed needs a value"},
        BadCase{"EngineThenOption", {"--engine", "--games=3"}, "--engine needs a value"},
        BadCase{"JobsThenOption", {"--desktop", "sim", "--jobs", "--games", "4"}, "--jobs needs a value"},
        BadCase{"ShardThenUnknownOption", {"--shard", "--fast"}, "--shard needs a value"},
        // Control characters never reach the terminal as they are.
        BadCase{"EscapeInValue",
                {"--level", "\x1b[2Jx\n"},
                "--level takes beginner, intermediate or expert, not "
                "'\\x1b[2Jx\\n'"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// An error line quotes at most 80 bytes of the argument, whole UTF-8
// characters only, with every control character (C0, DEL and C1) escaped.
TEST(QuotedArgument, IsShortAndFreeOfControlCharacters)
{
    EXPECT_EQ(QuoteArgument("plain"), "'plain'");
    EXPECT_EQ(QuoteArgument("it's\\"), "'it\\'s\\\\'");
    EXPECT_EQ(QuoteArgument("\t\r\x7f\x01"), "'\\t\\r\\x7f\\x01'");
    EXPECT_EQ(QuoteArgument("a\xc2\x9b"
                            "31m"),
              "'a\\u009b31m'");                                       // C1 CSI in UTF-8
    EXPECT_EQ(QuoteArgument("d\xc3\xa9mineur"), "'d\xc3\xa9mineur'"); // other UTF-8 kept

    const std::string huge(100000, 'x');
    EXPECT_EQ(QuoteArgument(huge), "'" + std::string(80, 'x') + "'... (100000 bytes in all)");
    // 79 ASCII bytes and a two-byte character across the 80th byte: the
    // character is left out whole.
    const std::string across = std::string(79, 'y') + "\xc3\xa9" + "z";
    EXPECT_EQ(QuoteArgument(across), "'" + std::string(79, 'y') + "'... (82 bytes in all)");

    std::string escapes;
    for (int i = 0; i < 2000; ++i) escapes += "\x1b[31m";
    const std::string quoted = QuoteArgument(escapes);
    EXPECT_LT(quoted.size(), 80u * 4 + 40);
    EXPECT_EQ(quoted.find('\x1b'), std::string::npos);
}

TEST(BatchUsage, NamesEveryOption)
{
    const std::string usage = BatchUsage();
    for (const char* option : {"--level", "--games", "--trace", "--desktop", "--seed", "--engine", "--jobs", "--shard",
                               "--think-ms", "--think-playouts", "--csv", "--help", "-h", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// Each system's help fits a terminal of 80 columns and speaks only of what
// that system has: no SIGTERM on Windows, its own desktop's name.
TEST(BatchUsage, FitsEightyColumnsAndIsTrueForEachSystem)
{
    struct Case {
        const char* name;
        HelpSystem system;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"Linux", HelpSystem::Linux, {"x11|sim", "SIGTERM", "143"}, {"win32"}},
        {"Windows", HelpSystem::Windows, {"win32|sim", "Ctrl+C", "130"}, {"SIGTERM", "SIGINT", "143", "x11"}},
    };
    for (const Case& c : cases) {
        const std::string usage = BatchUsage(c.system);
        std::size_t start = 0;
        while (start < usage.size()) {
            const std::size_t end = usage.find('\n', start);
            ASSERT_NE(end, std::string::npos) << c.name << ": the help ends with a line end";
            EXPECT_LE(end - start, 80u) << c.name << ": " << usage.substr(start, end - start);
            start = end + 1;
        }
        for (const std::string& text : c.present) EXPECT_NE(usage.find(text), std::string::npos) << c.name << text;
        for (const std::string& text : c.absent) EXPECT_EQ(usage.find(text), std::string::npos) << c.name << text;
    }
}

struct BarCase {
    const char* name;
    std::int64_t finished, total, won;
    double seconds;
    const char* text;
};

class ProgressBarText : public testing::TestWithParam<BarCase> {};

TEST_P(ProgressBarText, Reads)
{
    const BarCase& c = GetParam();
    // On a terminal wide enough for the whole line (narrower ones: below).
    EXPECT_EQ(ProgressBar::Render(c.finished, c.total, c.won, c.seconds, 120), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressBarText,
    testing::Values(
        // Before any time has passed there is no rate and no estimate.
        BarCase{"Start", 0, 10, 0, 0.0, "[..............................] game 0/10  won 0 (0.0%)"},
        BarCase{"Halfway", 5, 10, 4, 2.0,
                "[###############...............] game 5/10  won 4 (80.0%)  2.5 games/s  0:02 left"},
        BarCase{"MinutesLeft", 100, 1000, 83, 50.0,
                "[###...........................] game 100/1000  won 83 (83.0%)  2.0 games/s  7:30 left"},
        BarCase{"Done", 3, 3, 3, 1.5,
                "[##############################] game 3/3  won 3 (100.0%)  2.0 games/s  0:00 left"}),
    [](const testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

// The line never takes a terminal's last column (so it never wraps), and it
// sheds the bar, the rate and the time left, in that order, as the terminal
// narrows; at any width it still says which game it is at.
TEST(ProgressBarText, FitsEveryWidth)
{
    struct State {
        const char* name;
        std::int64_t finished, total, won;
        double seconds;
    };
    const State states[] = {
        {"start", 0, 30000, 0, 0.0},
        {"halfway through 30000", 15000, 30000, 12000, 10.5},
        {"a million games, slowly", 17, 1000000, 3, 60.0},
    };
    for (const State& s : states) {
        for (int columns = 1; columns <= 240; ++columns) {
            const std::string line = ProgressBar::Render(s.finished, s.total, s.won, s.seconds, columns);
            EXPECT_LE(line.size(), static_cast<std::size_t>(columns - 1))
                << s.name << " at " << columns << ": " << line;
            if (columns >= 25) {
                EXPECT_TRUE(line.starts_with("game ") || line.starts_with("[")) << s.name << line;
            }
        }
    }
    struct WidthCase {
        int columns;
        bool bar, won, rate, left;
    };
    for (const WidthCase& c : {WidthCase{200, true, true, true, true}, WidthCase{80, true, true, true, true},
                               WidthCase{70, false, true, true, true}, WidthCase{50, false, true, false, true},
                               WidthCase{40, false, true, false, false}}) {
        const std::string line = ProgressBar::Render(15000, 30000, 12000, 10.5, c.columns);
        SCOPED_TRACE(std::to_string(c.columns) + " columns: " + line);
        EXPECT_NE(line.find("game 15000/30000"), std::string::npos);
        EXPECT_EQ(line.starts_with("["), c.bar);
        EXPECT_EQ(line.find("won 12000 (80.0%)") != std::string::npos, c.won);
        EXPECT_EQ(line.find("games/s") != std::string::npos, c.rate);
        EXPECT_EQ(line.find("left") != std::string::npos, c.left);
    }
    // The widest bar is 30 squares, however wide the terminal.
    EXPECT_TRUE(ProgressBar::Render(15000, 30000, 12000, 10.5, 200)
                    .starts_with("[" + std::string(15, '#') + std::string(15, '.') + "] "));
}

// What a bar wrote to its stream.
std::string Written(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    for (int ch = std::fgetc(file); ch != EOF; ch = std::fgetc(file)) text.push_back(static_cast<char>(ch));
    return text;
}

TEST(ProgressBarDrawing, AFinishedBarKeepsItsLineUnlessALogLineTookIt)
{
    for (const bool logLineAfter : {false, true}) {
        SCOPED_TRACE(logLineAfter ? "a log line after the last game" : "no log line after the last game");
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        {
            ProgressBar bar(file, 2);
            bar.Update(1, 1);
            bar.Update(2, 1); // the last game is always drawn
            if (logLineAfter) bar.Clear();
            bar.Finish();
            bar.Finish(); // once only
        }
        const std::string text = Written(file);
        std::fclose(file);
        EXPECT_NE(text.find("game 2/2  won 1 (50.0%)"), std::string::npos) << text;
        // A wiped bar leaves no empty line behind; a shown one ends its line.
        const std::string end = logLineAfter ? "\x1b[K\r\x1b[K" : "\x1b[K\n";
        EXPECT_TRUE(text.ends_with(end)) << text;
    }
}

// A terminal narrowed during a batch: the next line drawn fits the new
// width (the width is read again at every draw).
TEST(ProgressBarDrawing, FollowsTheTerminalsWidth)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    int columns = 200;
    {
        ProgressBar bar(file, 30000, [&columns] { return columns; });
        bar.Update(1, 1);
        columns = 40;
        bar.Update(30000, 20000); // the last game is always drawn
        bar.Finish();
    }
    const std::string text = Written(file);
    std::fclose(file);
    const std::size_t last = text.rfind('\r');
    ASSERT_NE(last, std::string::npos) << text;
    ASSERT_GT(last, 0u) << text;
    const std::string first = text.substr(1, text.find("\x1b[K") - 1);
    const std::string end = text.substr(last + 1, text.find("\x1b[K", last) - last - 1);
    EXPECT_NE(first.find("games/s"), std::string::npos) << first; // wide: everything
    EXPECT_NE(end.find("game 30000/30000"), std::string::npos) << end;
    EXPECT_LE(end.size(), 39u) << end;
}

} // namespace
