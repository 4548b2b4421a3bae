// SPDX-License-Identifier: MIT
#include "core/log_format.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Checks FormatLine, which fills printf-like directives from a list of arguments and writes real
// numbers with a chosen decimal separator. Most calls pass the separator themselves; one test goes
// through the process-wide setting and puts the point back before it ends, so that other tests in
// the process don't inherit the comma.
struct Case {
    const char* templ;
    std::string expected;
};

TEST(FormatLine, DirectivesWithPointSeparator)
{
    // Byte-sized arguments, to show that %u prints them as numbers and not as characters.
    const std::uint8_t x = 4, y = 7;
    EXPECT_EQ(FormatLine('.', "     Added move: (%u, %u) to %s", {x, y, "uncover"}),
              "     Added move: (4, 7) to uncover");
    // The width is a minimum: 5 is padded with blanks to three places, while 1234 keeps all four
    // digits.
    EXPECT_EQ(FormatLine('.', "Game %3u was won", {5}), "Game   5 was won");
    EXPECT_EQ(FormatLine('.', "Game %3u was won", {1234}), "Game 1234 was won");
    EXPECT_EQ(FormatLine('.', "Partie %d/%d", {3, 100}), "Partie 3/100");
    EXPECT_EQ(FormatLine('.', "Won %u games out of %u (%f %%)", {83, 100, 83.0}), "Won 83 games out of 100 (83.00 %)");
    EXPECT_EQ(FormatLine('.', "%.1f%%", {12.5}), "12.5%");
    EXPECT_EQ(FormatLine('.', "%.3f", {0.8100324}), "0.810");
    EXPECT_EQ(FormatLine('.', "%.4f", {70.0}), "70.0000");
    EXPECT_EQ(FormatLine('.', "%f", {1234567.891}), "1234567.89"); // no thousands separator
}

TEST(FormatLine, GeneralFormatHasFifteenSignificantDigits)
{
    const Case cases[] = {{"%g", "0.25"}, {"%g", "0.333333333333333"}, {"%g", "1"}, {"%g", "85"}, {"%g", "0.375"}};
    // Runs parallel to cases: values[i] is formatted with the template of cases[i], so both arrays
    // need the same length and order. 255.0 / 3.0 is 85 and prints without a point or trailing
    // zeros.
    const double values[] = {0.25, 1.0 / 3.0, 1.0, 255.0 / 3.0, 0.375};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(FormatLine('.', cases[i].templ, {values[i]}), cases[i].expected) << values[i];
}

TEST(FormatLine, FrenchSeparatorAppliesToEveryRealDirective)
{
    EXPECT_EQ(FormatLine(',', "Took %.3f seconds (%.3f games/second)", {123.456, 0.81}),
              "Took 123,456 seconds (0,810 games/second)");
    EXPECT_EQ(FormatLine(',', "%g and %f", {1.0 / 3.0, 83.0}), "0,333333333333333 and 83,00");
    EXPECT_EQ(FormatLine(',', "%u", {1000u}), "1000"); // integers are untouched
}

TEST(FormatLine, ProcessWideSeparatorIsUsedByDefault)
{
    SetLogDecimalSeparator(',');
    EXPECT_EQ(FormatLine("%.1f%%", {12.5}), "12,5%");
    SetLogDecimalSeparator('.');
    EXPECT_EQ(FormatLine("%.1f%%", {12.5}), "12.5%");
}

TEST(FormatLine, OddInputDoesNotBreakTheLine)
{
    EXPECT_EQ(FormatLine('.', "%u and %u", {1}), "1 and ");             // missing argument
    EXPECT_EQ(FormatLine('.', "100%", {}), "100%");                     // lone percent at the end
    EXPECT_EQ(FormatLine('.', "%q %u", {7}), "%q 7");                   // unknown directive kept
    // The value is widened with its sign to 32 bits before it is read as unsigned, so -1 gives
    // 4294967295 and not the 65535 of a 16-bit view.
    EXPECT_EQ(FormatLine('.', "%u", {std::int16_t(-1)}), "4294967295"); // unsigned view of a negative
    EXPECT_EQ(FormatLine('.', "%s", {""}), "");
}

} // namespace
