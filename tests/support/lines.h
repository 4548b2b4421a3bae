// SPDX-License-Identifier: MIT
// Lines of a log, a trace or a program's output, and the questions the
// tests ask of them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The lines of a text, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);
// The indices of the lines, from `from` on, that start with prefix.
std::vector<std::size_t> RowsStartingWith(const std::vector<std::string>& lines, const std::string& prefix,
                                          std::size_t from = 0);
// How many lines are exactly `wanted`.
std::size_t CountLines(const std::vector<std::string>& lines, const std::string& wanted);
// How many lines start with prefix.
std::size_t CountPrefixed(const std::vector<std::string>& lines, const std::string& prefix);
