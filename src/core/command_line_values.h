// SPDX-License-Identifier: MIT
// Values that the programs' command lines share: whole numbers, the names
// of the three levels, and arguments quoted in error lines.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A whole number written in decimal digits only: no sign, no spaces, no
// other text; nothing when it does not fit in 64 bits.
inline std::optional<std::uint64_t> ParseWholeNumber(std::string_view text)
{
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The index of a level by its name: 0 beginner, 1 intermediate, 2 expert.
inline std::optional<int> ParseLevelName(std::string_view name)
{
    if (name == "beginner") return 0;
    if (name == "intermediate") return 1;
    if (name == "expert") return 2;
    return std::nullopt;
}

// The name of a level by its index, as ParseLevelName reads it; empty for
// an index that names no level.
inline std::string_view LevelName(int index)
{
    constexpr std::string_view kNames[] = {"beginner", "intermediate", "expert"};
    return index >= 0 && index < 3 ? kNames[index] : std::string_view();
}

// An argument as an error line quotes it: in single quotes, at most its
// first 80 bytes (never cutting a UTF-8 character), control characters,
// quotes and backslashes escaped, so that no argument can reach the
// terminal as a control sequence.
std::string QuoteArgument(std::string_view argument);
