// SPDX-License-Identifier: MIT
// Exact mine probabilities (stages 2b and 3 of a turn): the groups of the
// frontier, combined by their mine counts with the ways to place the rest
// of the counter among the squares that touch no number. A square safe (or
// a mine) in every arrangement that fits is certain. Internal to src/strong/.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "strong/strong_enumeration.h"

namespace strong {

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

struct Solution {
    std::vector<Group> groups;
    IndexVector<int> outside; // undecided squares that touch no number
    double outsideProbability = 0;
    // The outside squares of the relocation run, each with its own
    // probability (the others share outsideProbability).
    std::vector<std::pair<int, double>> outsideRun;
    double outsideMines = 0;
    bool exact = true;
    std::int64_t nodes = 0;    // search nodes the enumeration took
    bool certainFound = false; // stage 2 decided some square
    // log of the (weighted) number of layouts of the whole board that fit;
    // NaN when it is not known exactly (an estimated group, or a counter
    // that nothing fits).
    double logWeight = std::numeric_limits<double>::quiet_NaN();
};

// log C(n, k), from a table of log n! (n up to 65,536).
double LogChoose(int n, int k);

// Groups, enumeration, certain squares (recorded in p) and probabilities.
// The budget is in enumeration nodes; with a cache, groups counted before
// take none, and those counted now are kept in it.
Solution Solve(Position& p, std::int64_t budget, GroupCache* cache = nullptr);

// Every square's mine probability after a solve: that of an undecided
// covered square, 0 or 1 for a decided one, -1 for one not covered.
IndexVector<double> Probabilities(const Position& p, const Solution& sol);

} // namespace strong
