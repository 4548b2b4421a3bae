// SPDX-License-Identifier: MIT
// winmine.exe's command line.
#include <gtest/gtest.h>

#include "game/winmine_options.h"

namespace {

// Takes the arguments by value so that tests can write them as a brace list. The result is empty
// when the line is rejected, and the reason then goes to error if the caller gave one.
std::optional<WinmineOptions> Parse(std::vector<std::string> args, std::string* error = nullptr)
{
    std::string ignored;
    return ParseWinmineOptions(args, error != nullptr ? *error : ignored);
}

TEST(WinmineOptions, BareCommandLineIsAnEnglishBeginnerGameWithMenuAndFreshSeed)
{
    const auto options = Parse({});
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->level, GameLevel::Beginner);
    // No seed is told apart from a seed of 0, which the next test passes explicitly.
    EXPECT_FALSE(options->seed.has_value());
    EXPECT_EQ(options->title, "Minesweeper");
    EXPECT_TRUE(options->publishMenu);
    EXPECT_FALSE(options->help);
}

// The seed is 2^64 - 1, the largest a 64-bit number holds, so a parser going through a signed or
// narrower type fails. The title holds a two-byte UTF-8 letter that must come through unchanged.
TEST(WinmineOptions, TakesValuesAsNextArgumentOrAfterEquals)
{
    const auto options =
        Parse({"--seed", "18446744073709551615", "--level=expert", "--title", "D\xC3\xA9mineur", "--no-menu"});
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->seed, 18446744073709551615ull);
    EXPECT_EQ(options->level, GameLevel::Expert);
    EXPECT_EQ(options->title, "D\xC3\xA9mineur");
    EXPECT_FALSE(options->publishMenu);

    const auto levels = Parse({"--level", "beginner", "--level", "intermediate", "--seed=0"});
    ASSERT_TRUE(levels.has_value());
    EXPECT_EQ(levels->level, GameLevel::Intermediate); // the last one counts
    EXPECT_EQ(levels->seed, 0u);
    // Help is a successful parse with a flag set, not an error.
    EXPECT_TRUE(Parse({"--help"})->help);
}

// A command line to reject and a piece of text its message must contain, usually the offending
// word.
struct BadLine {
    std::vector<std::string> args;
    const char* errorMentions;
};

class BadWinmineOptions : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadWinmineOptions, AreRejectedWithTheReason)
{
    std::string error;
    EXPECT_FALSE(Parse(GetParam().args, &error).has_value());
    EXPECT_NE(error.find(GetParam().errorMentions), std::string::npos) << error;
}

// 99999999999999999999 is all digits but above 2^64 - 1, so it must be refused and not wrapped
// round. "--level=" does have a value, an empty one, which the message shows as ''.
INSTANTIATE_TEST_SUITE_P(Lines, BadWinmineOptions,
                         ::testing::Values(BadLine{{"--seed"}, "--seed"}, BadLine{{"--seed", "-3"}, "-3"},
                                           BadLine{{"--seed", "12x"}, "12x"},
                                           BadLine{{"--seed", "99999999999999999999"}, "9999"},
                                           BadLine{{"--level", "hard"}, "hard"}, BadLine{{"--level="}, "not ''"},
                                           BadLine{{"--title"}, "--title"}, BadLine{{"--no-menu=yes"}, "--no-menu"},
                                           BadLine{{"--colour"}, "--colour"}, BadLine{{"extra"}, "extra"}),
                         [](const ::testing::TestParamInfo<BadLine>& info) {
                             // Test names allow letters, digits and underscores, which the options
                             // themselves do not keep to, so the cases are named by index: line0,
                             // line1 and so on.
                             return "line" + std::to_string(info.index);
                         });

} // namespace
