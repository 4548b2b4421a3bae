// SPDX-License-Identifier: MIT
// Every program answers --version with its name and the project's version,
// without a display, as help2man and packagers ask it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/lines.h"
#include "support/process.h"

namespace {

// path is the executable to run and name is what it must call itself; the two need not match.
struct ProgramCase {
    const char* label;
    const char* path;
    const char* name;
};

// Must stay in the namespace of ProgramCase for GoogleTest to find it and print the name in
// failures.
void PrintTo(const ProgramCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProgramVersion : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramVersion, AnswersWithItsNameAndTheProjectVersion)
{
    const ProgramCase& c = GetParam();
    const ProgramRun run = RunProgram(c.path, {"--version"}, {{"DISPLAY", std::nullopt}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The whole output is compared, so an extra line or a missing line break fails. Starting from
    // a std::string makes the + signs join text, which two plain literals cannot do.
    EXPECT_EQ(run.out, std::string(c.name) + " " + DEMINEUR_VERSION + "\n");
    EXPECT_EQ(run.err, "");

    const ProgramRun help = RunProgram(c.path, {"--help"}, {{"DISPLAY", std::nullopt}});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_TRUE(help.out.starts_with(std::string("Usage: ") + c.name)) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
}

// The window program is listed when the build defines DEMINEUR_EXE. ValuesIn takes the array's
// length from its type, so a row can come or go without another change.
const ProgramCase kPrograms[] = {
    {"batch", DEMINEUR_BATCH_EXE, "demineur-batch"},
    {"game", WINMINE_EXE, "winmine.exe"},
#ifdef DEMINEUR_EXE
    {"window", DEMINEUR_EXE, "demineur"},
#endif
};

// Named by label, since "demineur-batch" and "winmine.exe" hold characters a test name may not
// have.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramVersion, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.label); });

} // namespace
