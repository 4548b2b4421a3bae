// SPDX-License-Identifier: MIT
// The endgame search: when few arrangements of the undecided squares
// remain, the tree of uncovers and what each shows, for the move with the
// highest exact chance of winning. Internal to src/strong/.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "strong/strong_position.h"

namespace strong {

constexpr int kMaxEndgameLayouts = 256;
using LayoutSet = std::array<std::uint64_t, kMaxEndgameLayouts / 64>;

struct LayoutSetHash {
    std::size_t operator()(const LayoutSet& s) const
    {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (std::uint64_t w : s) h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(h ^ (h >> 31));
    }
};

class EndgameSearch {
public:
    IndexVector<int> squares;          // undecided squares (board indices)
    std::vector<std::uint64_t> layout; // mines, one bit per undecided square
    std::vector<double> weight;
    IndexVector<std::vector<int>> observation; // [square][layout]: what uncovering shows; -1 a mine
    std::int64_t budget = 0;
    std::int64_t nodes = 0;
    bool aborted = false;

    // Best chance of winning from the layouts in s, and the square for it.
    double Value(const LayoutSet& s, int* bestSquare);

private:
    static bool Has(const LayoutSet& s, std::size_t l) { return ((s[l / 64] >> (l % 64)) & 1u) != 0; }
    double WeightOf(const LayoutSet& s) const;
    // The undecided squares that are not a mine in every layout of s, safest first.
    std::vector<std::pair<double, int>> Order(const LayoutSet& s, double total) const;
    // The layouts of s split by what uncovering the undecided square v shows.
    std::vector<std::pair<int, LayoutSet>> Split(const LayoutSet& s, int v) const;

    std::unordered_map<LayoutSet, double, LayoutSetHash> memo_;
};

// Sets up the search on a deduced position: enumerates the arrangements of
// all undecided squares with the counter. False when there are too many.
bool PrepareEndgame(const Position& p, const StrongSettings& settings, EndgameSearch& search);

// Every arrangement of a search.
LayoutSet AllLayouts(std::size_t count);

} // namespace strong
