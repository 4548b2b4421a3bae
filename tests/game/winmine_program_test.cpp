// SPDX-License-Identifier: MIT
// winmine.exe's command line as a person meets it: a bad option is told in
// one short line, the help fits 80 columns. No display is needed for
// either.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/lines.h"
#include "support/process.h"

namespace {

// Runs the real executable, so it covers what the parser tests cannot: the exit code, the program
// name before the message and which stream it goes to.
TEST(WinmineProgram, BadCommandLinesAreToldInOneLine)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* error;
    };
    // In the --title case the next word is itself an option. It must be reported as a missing
    // value, not taken as a title of "--level".
    const Case cases[] = {
        {"unknown option", {"--bogus"}, "winmine.exe: unknown option '--bogus'"},
        {"stray word", {"expert"}, "winmine.exe: unexpected argument 'expert'"},
        {"value missing", {"--seed"}, "winmine.exe: --seed needs a value"},
        {"option for a value", {"--title", "--level", "expert"}, "winmine.exe: --title needs a value"},
        {"flag with a value", {"--no-menu=yes"}, "winmine.exe: --no-menu takes no value"},
        {"bad level", {"--level", "hard"}, "winmine.exe: --level takes beginner, intermediate or expert, not 'hard'"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunProgram(WINMINE_EXE, c.args, {{"DISPLAY", std::nullopt}}, 60);
        EXPECT_EQ(run.exitCode, 2) << c.name;
        // Compares the start alone, so the line may go on after the reason. The checks below bound
        // that rest: exactly one line break, at the end or not, and at most 100 bytes with it.
        EXPECT_TRUE(run.err.starts_with(c.error)) << c.name << "\n" << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << "\n" << run.err;
        EXPECT_LE(run.err.size(), 100u) << c.name << "\n" << run.err;
        // The reason belongs on the error stream; anything on standard output would mix with what
        // a script reads from there.
        EXPECT_TRUE(run.out.empty()) << c.name;
    }
}

TEST(WinmineProgram, HelpFitsEightyColumns)
{
    const ProgramRun run = RunProgram(WINMINE_EXE, {"--help"}, {{"DISPLAY", std::nullopt}}, 60);
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> lines = SplitLines(run.out);
    // Without this, empty output would pass, as the loop below would have no line to check.
    ASSERT_GT(lines.size(), 3u);
    // The size is in bytes, which equals columns as long as the help is plain ASCII.
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

} // namespace
