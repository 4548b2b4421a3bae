// SPDX-License-Identifier: MIT
// demineur-batch as a whole program, where it needs no X server: on the sim
// desktop, without a display, and with a bad command line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/lines.h"
#include "support/process.h"

namespace {

using Lines = std::vector<std::string>;

// The C locale: a point as the decimal separator, whatever the machine's.
const std::map<std::string, std::optional<std::string>> kPlainLocale = {{"LC_ALL", "C"}};

// Both runs get the same arguments, and the second must give the first's output byte for byte.
// That takes in the "Took" line, so the seconds printed for a seeded sim run must repeat as well:
// a figure taken from the real clock would break this test.
TEST(BatchProgram, ASimBatchPrintsItsSummaryAndReplaysFromItsSeed)
{
    const Lines args = {"--desktop", "sim", "--games", "3", "--seed", "5"};
    const ProgramRun first = RunProgram(DEMINEUR_BATCH_EXE, args, kPlainLocale);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const Lines lines = SplitLines(first.out);
    ASSERT_GE(lines.size(), 3u) << first.out;
    EXPECT_EQ(lines[0], "");
    // Only the fixed words and the total of 3 are checked; the number won and the figures in
    // parentheses are left open.
    EXPECT_TRUE(lines[1].starts_with("Won ") && lines[1].find(" games out of 3 (") != std::string::npos) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("Took ") && lines[2].find(" seconds to play 3 games (") != std::string::npos)
        << lines[2];

    const ProgramRun second = RunProgram(DEMINEUR_BATCH_EXE, args, kPlainLocale);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out, first.out);

    // With the trace the same games are played: the summary closes it.
    Lines traced = args;
    traced.push_back("--trace");
    const ProgramRun withTrace = RunProgram(DEMINEUR_BATCH_EXE, traced, kPlainLocale);
    ASSERT_EQ(withTrace.exitCode, 0);
    const Lines all = SplitLines(withTrace.out);
    ASSERT_GT(all.size(), lines.size());
    // The last lines.size() lines of the trace must equal the whole untraced output: with 3 lines
    // against 40, those at index 37 to 39. The ASSERT_GT above keeps the iterator inside the
    // vector and shows that the trace added something.
    EXPECT_EQ(Lines(all.end() - static_cast<std::ptrdiff_t>(lines.size()), all.end()), lines);
    EXPECT_EQ(all[1], "Creating new 9 x 9 board");
}

TEST(BatchProgram, WithoutADisplayTheRealDesktopSaysHowToRunIt)
{
    // DISPLAY is overridden so that the result does not depend on whether the machine running the
    // test has an X server.
    const ProgramRun run = RunProgram(DEMINEUR_BATCH_EXE, {"--games", "1"}, {{"DISPLAY", std::nullopt}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("--desktop sim"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// inErr and inOut are looked for anywhere in their stream, so a case may quote just part of a
// message. An empty text is found in any output and checks nothing.
struct UsageCase {
    const char* name;
    Lines args;
    int exitCode;
    const char* inErr;
    const char* inOut;
};

class CommandLine : public testing::TestWithParam<UsageCase> {};

TEST_P(CommandLine, EndsWithItsExitCodeAndMessage)
{
    const UsageCase& c = GetParam();
    // With no display, a command line that parses well still cannot start playing on the real
    // desktop.
    const ProgramRun run = RunProgram(DEMINEUR_BATCH_EXE, c.args, {{"DISPLAY", std::nullopt}});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
    EXPECT_NE(run.out.find(c.inOut), std::string::npos) << run.out;
}

// Status 2 means the command line was refused, 1 that it was accepted but the batch could not run.
// EqualsForm therefore expects 1: reaching the display error proves that both --name=value options
// were parsed. The line ends inside some texts pin where a message stops or starts.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(UsageCase{"UnknownOption", {"--fast"}, 2, "unknown option '--fast'", ""},
                    UsageCase{"BadGames", {"--games", "0"}, 2, "--games takes a whole number", ""},
                    UsageCase{"SeedWithoutSim", {"--seed", "3"}, 2, "--seed goes with --desktop sim", ""},
                    UsageCase{"OptionForGames", {"--games", "--level", "expert"}, 2, "--games needs a value\n", ""},
                    UsageCase{"OptionForCsv", {"--csv", "--games", "5"}, 2, "--csv needs a value\n", ""},
                    UsageCase{"TryHelpOnError", {"--level", "hard"}, 2, "\nTry 'demineur-batch --help'.\n", ""},
                    UsageCase{"Help", {"--help"}, 0, "", "Usage: demineur-batch"},
                    UsageCase{"ShortHelp", {"-h"}, 0, "", "Usage: demineur-batch"},
                    UsageCase{"EqualsForm", {"--games=1", "--level=expert"}, 1, "cannot open the X display", ""}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// Output that cannot be written is a failure, said on standard error: a
// batch whose log went nowhere does not end with status 0.
TEST(BatchProgram, AStandardOutputThatCannotBeWrittenFailsTheRun)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--desktop", "sim", "--games", "3", "--seed", "1"},
          std::vector<std::string>{"--help"}}) {
        SCOPED_TRACE(args.front());
        // On Linux /dev/full opens normally but refuses each write with ENOSPC, the "No space left
        // on device" expected below.
        std::FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        std::FILE* err = std::tmpfile();
        ASSERT_NE(err, nullptr);
        ProcessOptions options;
        options.out = full;
        options.err = err;
        options.noInput = true;
        std::vector<std::string> argv = {DEMINEUR_BATCH_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t pid = StartProcess(argv, options);
        // The child has its own descriptor by now. Closing ours before the ASSERT means a failed
        // start does not leak it.
        std::fclose(full);
        ASSERT_GT(pid, 0);
        // The exit is awaited before the error file is read, so the text is complete.
        EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(60)), 1);
        std::string text;
        std::rewind(err);
        // ch is an int so that a byte 0xFF is not taken for EOF.
        for (int ch = std::fgetc(err); ch != EOF; ch = std::fgetc(err)) text.push_back(static_cast<char>(ch));
        std::fclose(err);
        EXPECT_NE(text.find("demineur-batch: cannot write to standard output: No space left on device"),
                  std::string::npos)
            << text;
    }
}

// A bad option gives two lines on standard error, however long and
// whatever bytes the argument: the fault and where to read the usage.
TEST(BatchProgram, ABadOptionGivesTheErrorAndOneLineNotTheUsage)
{
    // Each turn adds 14 bytes, so the loop stops at 7143 turns and 100002 bytes, below Linux's
    // usual limit of 128 KiB for one argument.
    std::string hostile;
    while (hostile.size() < 100000) hostile += "\x1b]0;title\x07\x1b[2J";
    const ProgramRun run = RunProgram(DEMINEUR_BATCH_EXE, {"--games", "3", hostile}, {{"DISPLAY", std::nullopt}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    const Lines lines = SplitLines(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines[1], "Try 'demineur-batch --help'.");
    // A quote holds at most 80 bytes of the argument, and an escape such as \x1b is written with
    // four characters: 320 at worst, which leaves room for the words around it.
    EXPECT_LT(lines[0].size(), 400u);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.err.find('\x07'), std::string::npos);
}

} // namespace
