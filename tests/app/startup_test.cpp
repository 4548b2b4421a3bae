// SPDX-License-Identifier: MIT
// demineur without an X display: a clear message and a failure status,
// not a crash in the toolkit.
#include <gtest/gtest.h>

#include <string>

#include "support/process.h"

namespace {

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
        const ProgramRun run =
            RunProgram(DEMINEUR_EXE, {}, {{"DISPLAY", c.display}, {"WAYLAND_DISPLAY", std::nullopt}}, 60);
        EXPECT_EQ(run.exitCode, 1) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find("demineur: cannot open the X display"), std::string::npos) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find("demineur-batch --desktop sim"), std::string::npos) << c.name;
        EXPECT_TRUE(run.out.empty()) << c.name;
    }
}

} // namespace
