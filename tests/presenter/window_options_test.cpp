// SPDX-License-Identifier: MIT
// The window's command line, one parser for both windows: the same
// arguments give the same options on Linux and on Windows, save "/?".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window_options.h"

namespace {

using Args = std::vector<std::string>;
// The looping tests run their cases once for each system listed here, so a case passes only when
// both systems give the answer its row expects.
constexpr HelpSystem kBoth[] = {HelpSystem::Linux, HelpSystem::Windows};

// One row: a command line and what parsing it must give. An empty error means the arguments are
// accepted. With any other error only the message is compared, and the row's engine, help and
// version are fillers.
struct WindowCase {
    const char* name;
    Args args;
    BatchEngine engine;
    bool help;
    bool version;
    const char* error;
};

// The instantiation below registers these cases as "Cases/WindowCommandLine", so they stay apart
// from the plain TESTs that use the bare suite name.
class WindowCommandLine : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowCommandLine, GivesTheSameOptionsOnBothSystems)
{
    const WindowCase& c = GetParam();
    for (const HelpSystem system : kBoth) {
        SCOPED_TRACE(system == HelpSystem::Windows ? "Windows" : "Linux");
        const WindowOptions options = ParseWindowOptions(c.args, system);
        EXPECT_EQ(options.error, c.error);
        // The error is compared first, for every row. After a refusal the other options are not
        // checked, so a test must not rely on what they hold then.
        if (!options.error.empty()) continue;
        EXPECT_EQ(options.engine, c.engine);
        EXPECT_EQ(options.help, c.help);
        EXPECT_EQ(options.version, c.version);
    }
}

// Also the engine expected when the arguments name none, as in the rows "Nothing" and "Help".
constexpr BatchEngine kClassic = BatchEngine::Classic;
constexpr BatchEngine kStrong = BatchEngine::Strong;

// Each row's name becomes part of a test name, so it must be unique and hold only letters and
// digits. The --engine rows separate three situations: "--engine=" gives a value that is empty and
// is quoted as '' in the message, "--engine" at the end has no value at all, and "--engine --help"
// counts as having none, because the option that follows is not taken for the value. When the
// option is repeated the last one wins: strong, then classic, gives classic.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowCommandLine,
    testing::Values(
        WindowCase{"Nothing", {}, kClassic, false, false, ""},
        WindowCase{"Strong", {"--engine", "strong"}, kStrong, false, false, ""},
        WindowCase{"ClassicAfterEquals", {"--engine=classic"}, kClassic, false, false, ""},
        WindowCase{"LastEngineCounts", {"--engine=strong", "--engine", "classic"}, kClassic, false, false, ""},
        WindowCase{"Help", {"--help"}, kClassic, true, false, ""},
        WindowCase{"ShortHelp", {"-h"}, kClassic, true, false, ""},
        WindowCase{"HelpAfterAnEngine", {"--engine", "strong", "-h"}, kStrong, true, false, ""},
        // Both windows answer --version (the Windows one did not).
        WindowCase{"Version", {"--version"}, kClassic, false, true, ""},
        WindowCase{"UnknownEngine",
                   {"--engine", "fast"},
                   kClassic,
                   false,
                   false,
                   "--engine takes classic or strong, not 'fast'"},
        WindowCase{"EmptyEngine", {"--engine="}, kClassic, false, false, "--engine takes classic or strong, not ''"},
        WindowCase{"EngineWithoutValue", {"--engine"}, kClassic, false, false, "--engine needs a value"},
        WindowCase{"OptionForEngine", {"--engine", "--help"}, kClassic, false, false, "--engine needs a value"},
        WindowCase{"BatchOption", {"--games", "3"}, kClassic, false, false, "unknown option '--games'"},
        WindowCase{"StrayWord", {"strong"}, kClassic, false, false, "unexpected argument 'strong'"},
        WindowCase{"HelpWithValue", {"--help=all"}, kClassic, false, false, "--help takes no value"},
        WindowCase{"VersionWithValue", {"--version=1"}, kClassic, false, false, "--version takes no value"}),
    [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

TEST(WindowCommandLine, SlashQuestionMarkIsAHelpOnWindowsOnly)
{
    EXPECT_TRUE(ParseWindowOptions({"/?"}, HelpSystem::Windows).help);
    // On Linux the same text is refused as a stray word, with the message any other unexpected
    // word would get.
    EXPECT_EQ(ParseWindowOptions({"/?"}, HelpSystem::Linux).error, "unexpected argument '/?'");
}

TEST(WindowCommandLine, ViewAndCoachOpenWithTheWindow)
{
    struct Case {
        Args args;
        bool view;
        bool coach;
        const char* error;
    };
    // The two switches are independent and their order does not matter: "--coach --view" sets
    // both. Neither is on by default, and neither accepts a value.
    const Case cases[] = {
        {{}, false, false, ""},
        {{"--view"}, true, false, ""},
        {{"--coach", "--engine", "strong"}, false, true, ""},
        {{"--coach", "--view"}, true, true, ""},
        {{"--view=yes"}, false, false, "--view takes no value"},
    };
    for (const HelpSystem system : kBoth)
        for (const Case& c : cases) {
            const WindowOptions options = ParseWindowOptions(c.args, system);
            EXPECT_EQ(options.error, c.error);
            if (!options.error.empty()) continue;
            EXPECT_EQ(options.view, c.view);
            EXPECT_EQ(options.coach, c.coach);
        }
}

// Each system's help fits 80 columns (manual pages are made from it), and
// names every option the parser takes.
TEST(WindowUsage, FitsEightyColumnsAndNamesEveryOption)
{
    for (const HelpSystem system : kBoth) {
        const bool windows = system == HelpSystem::Windows;
        SCOPED_TRACE(windows ? "Windows" : "Linux");
        const std::string usage = WindowUsage(system);
        std::size_t start = 0;
        // Walks the text line by line. The end of the text closes a last line that has no newline:
        // with "ab\ncd" the lines end at 2 and 5, then start becomes 6, past the size of 5, and
        // the loop stops. Lengths are counted in bytes, without the newline.
        while (start < usage.size()) {
            std::size_t end = usage.find('\n', start);
            if (end == std::string::npos) end = usage.size();
            EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
            start = end + 1;
        }
        for (const char* option : {"--engine classic|strong", "--view", "--coach", "-h", "--help", "--version"})
            EXPECT_NE(usage.find(option), std::string::npos) << option;
        // Comparing with the flag checks both directions: "/?" must be in the Windows help and
        // must be missing from the Linux one. The next line does the reverse for the X display.
        EXPECT_EQ(usage.find("/?") != std::string::npos, windows);
        EXPECT_EQ(usage.find("X display") != std::string::npos, !windows);
    }
}

} // namespace
