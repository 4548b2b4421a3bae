// SPDX-License-Identifier: MIT
// The frontier's arrangements: the covered squares next to numbers split
// into independent groups, each enumerated by backtracking (stage 2b of a
// turn), or estimated when that would pass the budget. Internal to
// src/strong/.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "strong/strong_position.h"

namespace strong {

// Backtracking over 0/1 values of squares under "exactly need mines"
// constraints, pruned as soon as a constraint can no longer be met.
class Enumerator {
public:
    using Values = IndexVector<std::uint8_t>;

    Enumerator(int squares, std::int64_t& nodes, std::int64_t budget)
        : varConstraints_(squares, {}), value_(squares, 0), nodes_(nodes), budget_(budget)
    {
    }
    void AddConstraint(const std::vector<int>& vars, int need)
    {
        const int id = need_.size();
        need_.push_back(need);
        left_.push_back(static_cast<int>(vars.size()));
        for (int v : vars) varConstraints_[v].push_back(id);
    }
    // Calls leaf(values, mines) for every arrangement; false when the budget ran out.
    template <typename Leaf>
    bool Run(Leaf&& leaf)
    {
        aborted_ = false;
        for (int c = 0; c < need_.size(); ++c)
            if (need_[c] < 0 || need_[c] > left_[c]) return true; // no arrangement at all
        Step(0, 0, leaf);
        return !aborted_;
    }
    void Abort() { aborted_ = true; }

private:
    template <typename Leaf>
    void Step(int i, int mines, Leaf& leaf)
    {
        if (aborted_) return;
        if (++nodes_ > budget_) {
            aborted_ = true;
            return;
        }
        if (i == value_.size()) {
            leaf(value_, mines);
            return;
        }
        for (int v = 0; v <= 1; ++v) {
            if (Assign(i, v)) {
                value_[i] = static_cast<std::uint8_t>(v);
                Step(i + 1, mines + v, leaf);
            }
            for (int c : varConstraints_[i]) {
                ++left_[c];
                need_[c] += v;
            }
            if (aborted_) return;
        }
        value_[i] = 0;
    }
    // Takes variable i out of its constraints with value v; false when one
    // of them can no longer be met.
    bool Assign(int i, int v)
    {
        bool ok = true;
        for (int c : varConstraints_[i]) {
            --left_[c];
            need_[c] -= v;
            if (need_[c] < 0 || need_[c] > left_[c]) ok = false;
        }
        return ok;
    }

    IndexVector<std::vector<int>> varConstraints_;
    IndexVector<int> need_;
    IndexVector<int> left_;
    Values value_;
    std::int64_t& nodes_;
    std::int64_t budget_;
    bool aborted_ = false;
};

// One independent group of the frontier: its squares in search order, and
// for each count of mines k, how many arrangements (weighted) have k mines
// and how many of them put a mine on each square.
struct Group {
    IndexVector<int> squares;
    std::vector<int> constraints; // indices into the constraint list
    bool exact = true;
    IndexVector<double> count;     // [k]
    IndexVector<double> mineCount; // see MineCount
    // When the group holds undecided squares of the relocation run: the same
    // counts for each term t of the weight (the arrangements that put mines
    // on those of the run's first t undecided squares that are the group's);
    // term 0 is count and mineCount. Empty otherwise: every term counts all.
    std::vector<IndexVector<double>> termCount;
    std::vector<IndexVector<double>> termMineCount;
    IndexVector<double> local;  // estimates when not exact
    double fixedMines = 0;      // the mines assumed for an inexact group
    IndexVector<bool> feasible; // [k]: some arrangement with k mines fits the whole board
    IndexVector<double> probability;
    double expected = 0;

    int Size() const { return squares.size(); }
    // The arrangements with k mines that put one on the group's square v.
    double& MineCount(int v, int k) { return mineCount[v * (Size() + 1) + k]; }
    double MineCount(int v, int k) const { return mineCount[v * (Size() + 1) + k]; }
    // The counts of term t.
    const IndexVector<double>& CountOf(int t) const { return termCount.empty() ? count : termCount[Index(t)]; }
    const IndexVector<double>& MineCountOf(int t) const
    {
        return termMineCount.empty() ? mineCount : termMineCount[Index(t)];
    }

private:
    static std::size_t Index(int t) { return static_cast<std::size_t>(t); }
};

// The groups of the frontier: a walk from square to square through shared
// numbers, whose order is the order of the search.
std::vector<Group> SplitGroups(const Position& p, const IndexVector<Constraint>& cs);

// The enumerator of a group's arrangements: one variable per square of the
// group, in the group's order, and the group's constraints over them.
Enumerator GroupEnumerator(const IndexVector<Constraint>& cs, const Group& g, std::int64_t& nodes, std::int64_t budget);

// Counts a group's arrangements by mine count, and by term of the
// relocation weight when the group holds squares of the run; g.exact is
// false when the budget ran out.
void EnumerateGroup(const Run& run, const IndexVector<Constraint>& cs, Group& g, std::int64_t& nodes,
                    std::int64_t budget);

// Groups already counted, by what decides their counts: their squares in
// search order, each one's place in the relocation run, and their numbers'
// squares and missing mines. The positions after each number a guess can
// show share every group the guess does not touch, so each of those is
// counted once for all of them.
class GroupCache {
public:
    // Copies the counts of a group counted before into g; false when none is known.
    bool Find(const Run& run, const IndexVector<Constraint>& cs, Group& g) const;
    // Keeps the counts of an exactly counted group.
    void Keep(const Run& run, const IndexVector<Constraint>& cs, const Group& g);

private:
    struct Counts {
        IndexVector<double> count;
        IndexVector<double> mineCount;
        std::vector<IndexVector<double>> termCount;
        std::vector<IndexVector<double>> termMineCount;
    };
    static std::string Key(const Run& run, const IndexVector<Constraint>& cs, const Group& g);
    std::unordered_map<std::string, Counts> counts_;
};

// A local estimate for a group too large to enumerate: each square's
// highest share of missing mines among its numbers.
void EstimateGroup(const IndexVector<Constraint>& cs, Group& g);

} // namespace strong
