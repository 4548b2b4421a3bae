// SPDX-License-Identifier: MIT
#include "core/command_line.h"

#include <algorithm>
#include <optional>

#include "core/command_line_values.h"

namespace {

// Splits a program's arguments against its table of option names, in one pass from left to right.
// SplitCommandLine looks each argument up whole with Find, and for an option that wants a value
// asks IsOption whether the next argument may serve as one. The first fault fills error and
// returns at once, with the options read before it still in the result.
const OptionName* Find(std::span<const OptionName> table, std::string_view name)
{
    const auto found = std::find_if(table.begin(), table.end(), [&](const OptionName& o) { return o.name == name; });
    return found == table.end() ? nullptr : &*found;
}

// An argument that names an option, and so cannot be the value of the one
// before it.
bool IsOption(std::span<const OptionName> table, std::string_view argument)
{
    return argument.starts_with("--") || Find(table, argument) != nullptr;
}

} // namespace

SplitOptions SplitCommandLine(const std::vector<std::string>& args, std::span<const OptionName> table)
{
    SplitOptions split;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string> inlineValue;
        // The cut is at the first '=', so "--games=a=b" gives the value "a=b"; "-h=1" is looked up
        // uncut.
        if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
            inlineValue = std::string(name.substr(equals + 1));
            name = name.substr(0, equals);
        }
        const OptionName* option = Find(table, name);
        if (option == nullptr) {
            split.error =
                std::string(args[i].starts_with('-') && args[i] != "-" ? "unknown option " : "unexpected argument ") +
                QuoteArgument(args[i]);
            return split;
        }
        // "--x=" is refused for a flag too: an empty inline value still counts as a value.
        if (!option->takesValue && inlineValue) {
            split.error = std::string(option->name) + " takes no value";
            return split;
        }
        std::string value;
        if (inlineValue) {
            value = std::move(*inlineValue);
        } else if (option->takesValue) {
            if (i + 1 >= args.size() || IsOption(table, args[i + 1])) {
                split.error = std::string(option->name) + " needs a value";
                return split;
            }
            // Steps over the value, or the next round would look it up as an option.
            value = args[++i];
        }
        split.options.push_back(OptionArgument{option->name, std::move(value)});
    }
    return split;
}
