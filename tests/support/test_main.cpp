// SPDX-License-Identifier: MIT
// The main of every test program. A test that needs an X server and runs
// without DISPLAY takes the display that the test fixture started: CTest
// names the file that holds its name in DEMINEUR_TEST_DISPLAY_FILE.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void UseFixtureDisplay()
{
    const char* display = std::getenv("DISPLAY");
    const char* file = std::getenv("DEMINEUR_TEST_DISPLAY_FILE");
    if ((display != nullptr && *display != '\0') || file == nullptr) return;
    std::ifstream in(file);
    std::string name;
    if (std::getline(in, name) && !name.empty()) setenv("DISPLAY", name.c_str(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    UseFixtureDisplay();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
