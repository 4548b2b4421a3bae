// SPDX-License-Identifier: MIT
#include "support/lines.h"

#include <algorithm>
#include <sstream>

// Splits text into lines, and finds or counts lines by exact text or by prefix. An empty text
// gives no lines, and a final line end adds no empty one: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::size_t> RowsStartingWith(const std::vector<std::string>& lines, const std::string& prefix,
                                          std::size_t from)
{
    std::vector<std::size_t> rows;
    // Indices count from the start of lines, not from `from`; a `from` past the end gives none.
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].starts_with(prefix)) rows.push_back(i);
    return rows;
}

std::size_t CountLines(const std::vector<std::string>& lines, const std::string& wanted)
{
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), wanted));
}

std::size_t CountPrefixed(const std::vector<std::string>& lines, const std::string& prefix)
{
    return RowsStartingWith(lines, prefix).size();
}
