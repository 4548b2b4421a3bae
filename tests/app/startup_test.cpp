// SPDX-License-Identifier: MIT
// demineur without an X display: a clear message and a failure status,
// not a crash in the toolkit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

// Runs the built program as a separate process and judges it by its exit status and what it wrote
// to its two output streams. The first test covers a display that is missing or cannot be reached,
// the second the forms of the command line. Status 0 goes with help, 1 with a display that cannot
// be opened and 2 with a bad option.
TEST(DemineurStartUp, WithoutADisplayItSaysSoAndFails)
{
    struct Case {
        const char* name;
        std::optional<std::string> display;
    };
    const Case cases[] = {
        {"DISPLAY unset", std::nullopt},
        {"no server on the display", std::string(":99999")},
    };
    for (const Case& c : cases) {
        // WAYLAND_DISPLAY is removed as well, so that a Wayland session on the machine running the
        // tests cannot give the program a display.
        const ProgramRun run =
            RunProgram(DEMINEUR_EXE, {}, {{"DISPLAY", c.display}, {"WAYLAND_DISPLAY", std::nullopt}}, 60);
        EXPECT_EQ(run.exitCode, 1) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find("demineur: cannot open the X display"), std::string::npos) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find("demineur-batch --desktop sim"), std::string::npos) << c.name;
        // One line, which says it once.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << "\n" << run.err;
        // The first and the last occurrence are at the same position, so the words appear once;
        // the check on the full message above rules out that both searches found nothing.
        EXPECT_EQ(run.err.find("X display"), run.err.rfind("X display")) << c.name << "\n" << run.err;
        EXPECT_TRUE(run.out.empty()) << c.name;
    }
}

// The command line: help without a display, the engine's two names, and a
// bad option told in two lines on standard error.
TEST(DemineurStartUp, CommandLineForms)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* inOut;
        const char* inErr;
    };
    // Every case runs without a display, so a status of 0 or 2 also shows that the options are
    // settled before the display is opened. Only a valid engine choice gets as far as the display
    // and ends with 1.
    const Case cases[] = {
        {"help", {"--help"}, 0, "--engine classic|strong", ""},
        {"short help", {"-h"}, 0, "Usage: demineur", ""},
        {"help after an engine", {"--engine", "strong", "-h"}, 0, "Usage: demineur", ""},
        {"engine, no display", {"--engine", "strong"}, 1, "", "cannot open the X display"},
        {"engine=, no display", {"--engine=classic"}, 1, "", "cannot open the X display"},
        {"unknown engine",
         {"--engine", "fast"},
         2,
         "",
         "demineur: --engine takes classic or strong, not 'fast'\n"
         "Try 'demineur --help'.\n"},
        {"engine without value", {"--engine"}, 2, "", "--engine needs a value"},
        {"unknown option", {"--games", "3"}, 2, "", "demineur: unknown option '--games'\nTry 'demineur --help'.\n"},
        {"help with a value", {"--help=all"}, 2, "", "--help takes no value"},
    };
    for (const Case& c : cases) {
        const ProgramRun run =
            RunProgram(DEMINEUR_EXE, c.args, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, 60);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.err;
        EXPECT_NE(run.out.find(c.inOut), std::string::npos) << c.name << "\n" << run.out;
        EXPECT_NE(run.err.find(c.inErr), std::string::npos) << c.name << "\n" << run.err;
        // A bad option gives two lines, the error and the hint to try --help; the display failure
        // has a single line, so the count applies to status 2 alone.
        if (c.exitCode == 2) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << c.name << run.err;
        }
    }
}

} // namespace
