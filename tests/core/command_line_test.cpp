// SPDX-License-Identifier: MIT
// The one splitter of our command lines: options, values, and the faults
// of a command line that no value can cure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/command_line.h"

namespace {

// Feeds argument lists to SplitCommandLine and checks either the options it returns or the error
// text it gives. Each SplitCase is one run: the parameterised test passes its arguments in with
// this option table, writes the returned options back as text and compares them with the row. The
// bool of a table entry says whether the option takes a value, so "--games 5" is one option while
// "--trace=yes" is an error.
constexpr OptionName kTable[] = {
    {"--help", false}, {"-h", false}, {"--trace", false}, {"--games", true}, {"--level", true}, {"--csv", true},
};

// An empty error means that the row expects success. Rows with an error leave the options empty,
// because the test does not compare them then.
struct SplitCase {
    const char* name;
    std::vector<std::string> args;
    // The options as "name=value" (flags as "name"), or the error.
    std::vector<std::string> options;
    const char* error;
};

class CommandLineSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplit, GivesTheseOptionsOrThisError)
{
    const SplitCase& c = GetParam();
    const SplitOptions split = SplitCommandLine(c.args, kTable);
    // Compared in every case, so a row that expects success also proves that no error was given.
    EXPECT_EQ(split.error, c.error);
    std::vector<std::string> options;
    for (const OptionArgument& o : split.options) {
        // These names repeat the entries of kTable that take no value. A flag added to the table
        // must be added here too, or it is written as "--name=" with an equals sign. That sign
        // also keeps "--games=" with its empty value apart from a bare flag.
        const bool flag = o.name == "--help" || o.name == "-h" || o.name == "--trace";
        options.push_back(flag ? std::string(o.name) : std::string(o.name) + "=" + o.value);
    }
    if (split.error.empty()) {
        EXPECT_EQ(options, c.options);
    }
}

// Some rows fix finer points. "--level=a=b" is cut at the first equals sign only, and the repeated
// --level of InOrder is kept twice, in order. After --games, "-3" is a value, while "-h" after
// --level counts as an option. In the last row one escape byte comes back as the four characters
// \x1b.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineSplit,
    testing::Values(SplitCase{"Nothing", {}, {}, ""}, SplitCase{"ValueNext", {"--games", "5"}, {"--games=5"}, ""},
                    SplitCase{"ValueAfterEquals", {"--games=5"}, {"--games=5"}, ""},
                    SplitCase{"EmptyValueAfterEquals", {"--games="}, {"--games="}, ""},
                    SplitCase{"EqualsInTheValue", {"--level=a=b"}, {"--level=a=b"}, ""},
                    SplitCase{"InOrder",
                              {"--trace", "--level", "expert", "-h", "--games=3", "--level=beginner"},
                              {"--trace", "--level=expert", "-h", "--games=3", "--level=beginner"},
                              ""},
                    // A lone dash and a negative number are values, not options.
                    SplitCase{"DashIsAValue", {"--csv", "-"}, {"--csv=-"}, ""},
                    SplitCase{"NegativeNumberIsAValue", {"--games", "-3"}, {"--games=-3"}, ""},
                    SplitCase{"DoubleDashValueAfterEquals", {"--csv=--x"}, {"--csv=--x"}, ""},
                    // The next argument is an option: the value is missing.
                    SplitCase{"OptionInsteadOfValue", {"--games", "--level", "expert"}, {}, "--games needs a value"},
                    SplitCase{"FlagInsteadOfValue", {"--csv", "--trace"}, {}, "--csv needs a value"},
                    SplitCase{"ShortOptionInsteadOfValue", {"--level", "-h"}, {}, "--level needs a value"},
                    SplitCase{"UnknownOptionInsteadOfValue", {"--csv", "--fast"}, {}, "--csv needs a value"},
                    SplitCase{"OptionWithValueInsteadOfValue", {"--csv", "--games=5"}, {}, "--csv needs a value"},
                    SplitCase{"ValueMissingAtTheEnd", {"--trace", "--games"}, {}, "--games needs a value"},
                    SplitCase{"FlagWithValue", {"--trace=yes"}, {}, "--trace takes no value"},
                    SplitCase{"UnknownOption", {"--fast"}, {}, "unknown option '--fast'"},
                    SplitCase{"UnknownOptionWithValue", {"--fast=1"}, {}, "unknown option '--fast=1'"},
                    SplitCase{"UnknownShortOption", {"-x"}, {}, "unknown option '-x'"},
                    SplitCase{"ShortOptionTakesNoEquals", {"-h=1"}, {}, "unknown option '-h=1'"},
                    SplitCase{"StrayWord", {"--games", "5", "expert"}, {}, "unexpected argument 'expert'"},
                    SplitCase{"StrayDash", {"-"}, {}, "unexpected argument '-'"},
                    // The first fault is the one told.
                    SplitCase{"FirstFault", {"--fast", "--games"}, {}, "unknown option '--fast'"},
                    SplitCase{"ControlCharactersEscaped", {"\x1b[2J"}, {}, "unexpected argument '\\x1b[2J'"}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

} // namespace
