// SPDX-License-Identifier: MIT
// The one way our programs split their command lines into options and
// values; what a value means is each program's own business.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// An option a program accepts: its name as typed ("--games", "-h") and
// whether a value follows it.
struct OptionName {
    std::string_view name;
    bool takesValue = false;
};

// One option of a command line with its value (empty for a flag). name is
// the table's own, so it may be compared with ==.
struct OptionArgument {
    std::string_view name;
    std::string value;
};

struct SplitOptions {
    std::vector<OptionArgument> options; // in the order given
    std::string error;                   // empty when the command line splits
};

// Splits args (the arguments after the program's name) by the table. A
// value follows its option as the next argument or after '=' ("--games=5",
// long options only). The next argument is never taken as a value when it
// is an option itself (it begins with "--", or it is one of the table's
// names), so that "--games --level expert" says that --games lacks its
// value instead of reading "--level" as a number; a value that begins with
// "--" goes after '='. The first fault ends the split, with one of these
// errors: "unknown option '-x'", "unexpected argument 'x'", "--x needs a
// value", "--x takes no value" (arguments quoted as QuoteArgument does).
SplitOptions SplitCommandLine(const std::vector<std::string>& args, std::span<const OptionName> table);

// The system a program's help speaks of. Each build's help is true for its
// own system; the tests read both.
enum class HelpSystem { Linux, Windows };
#ifdef _WIN32
inline constexpr HelpSystem kThisHelpSystem = HelpSystem::Windows;
#else
inline constexpr HelpSystem kThisHelpSystem = HelpSystem::Linux;
#endif
