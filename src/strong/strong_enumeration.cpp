// SPDX-License-Identifier: MIT
// The frontier's groups, their enumeration and their local estimates.
#include "strong/strong_enumeration.h"

#include <algorithm>
#include <unordered_map>

namespace strong {

// Turns the frontier's constraints into independent groups and counts each group's mine
// arrangements. SplitGroups fixes the order of a group's squares, and the variables, the count
// tables and the cache key all index by that order, so it must not change afterwards.
// EnumerateGroup fills the tables through GroupEnumerator, while GroupCache stores and restores
// them for groups that are the same in another position. EstimateGroup needs no search: it fills
// only the local shares and their sum.
std::vector<Group> SplitGroups(const Position& p, const IndexVector<Constraint>& cs)
{
    // Squares to constraints, then a walk from square to square through
    // shared numbers: the order of the walk is the order of the search,
    // which keeps each number's squares close together.
    std::unordered_map<int, std::vector<int>> squareConstraints;
    for (int c = 0; c < cs.size(); ++c)
        for (int s : cs[c].squares) squareConstraints[s].push_back(c);
    IndexVector<bool> seen(p.size, false);
    IndexVector<bool> constraintSeen(cs.size(), false);
    std::vector<Group> groups;
    // Each pass grows one connected component. A constraint without squares still becomes a group
    // of its own, so its need is still checked.
    for (int c0 = 0; c0 < cs.size(); ++c0) {
        if (constraintSeen[c0]) continue;
        Group g;
        std::vector<int> queue{c0};
        constraintSeen[c0] = true;
        // The queue grows while it is walked, hence the index: push_back may invalidate iterators.
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const Constraint& c = cs[queue[q]];
            g.constraints.push_back(queue[q]);
            for (int s : c.squares) {
                if (seen[s]) continue;
                seen[s] = true;
                g.squares.push_back(s);
                for (int c2 : squareConstraints[s])
                    if (!constraintSeen[c2]) {
                        constraintSeen[c2] = true;
                        queue.push_back(c2);
                    }
            }
        }
        groups.push_back(std::move(g));
    }
    return groups;
}

// Relies on every square of the group's constraints being in g.squares, as SplitGroups ensures; a
// missing one would silently become variable 0. The enumerator keeps a reference to nodes, so the
// counter must outlive it and its steps add to what was already spent.
Enumerator GroupEnumerator(const IndexVector<Constraint>& cs, const Group& g, std::int64_t& nodes, std::int64_t budget)
{
    const int n = g.Size();
    std::unordered_map<int, int> local;
    for (int v = 0; v < n; ++v) local[g.squares[v]] = v;
    Enumerator e(n, nodes, budget);
    for (int c : g.constraints) {
        std::vector<int> vars;
        for (int s : cs[c].squares) vars.push_back(local[s]);
        e.AddConstraint(vars, cs[c].need);
    }
    return e;
}

void EnumerateGroup(const Run& run, const IndexVector<Constraint>& cs, Group& g, std::int64_t& nodes,
                    std::int64_t budget)
{
    const int n = g.Size();
    Enumerator e = GroupEnumerator(cs, g, nodes, budget);
    // The group's squares of the run, by their place in it.
    std::vector<std::pair<int, int>> runVars; // (place, variable)
    for (int v = 0; v < n; ++v)
        if (run.undecidedPlace[g.squares[v]] > 0) runVars.emplace_back(run.undecidedPlace[g.squares[v]], v);
    std::sort(runVars.begin(), runVars.end());
    const int terms = runVars.empty() ? 0 : run.undecided + 1;
    g.count.assign(n + 1, 0.0);
    // One row of n + 1 mine counts per square: with n = 3, square 2 with 1 mine is at 2 * 4 + 1 =
    // 9.
    g.mineCount.assign(n * (n + 1), 0.0);
    // Per arrangement first by the last term it takes part in, then summed
    // from the last term down: term t counts the arrangements of terms t and later.
    g.termCount.assign(static_cast<std::size_t>(terms), IndexVector<double>(n + 1, 0.0));
    g.termMineCount.assign(static_cast<std::size_t>(terms), IndexVector<double>(n * (n + 1), 0.0));
    // When the budget runs out, the tables hold only part of the arrangements and g.exact is
    // false. A need that can't be met from the start leaves them all zero, yet exact.
    g.exact = e.Run([&](const Enumerator::Values& values, int mines) {
        g.count[mines] += 1;
        for (int v = 0; v < n; ++v)
            if (values[v] != 0) g.MineCount(v, mines) += 1;
        if (terms == 0) return;
        int last = run.undecided;
        // The places are sorted, so the first square without a mine ends the terms. With run
        // squares at places 1 and 3 and a mine only on the first, last is 2: the arrangement
        // counts for terms 0, 1 and 2.
        for (const auto& [place, v] : runVars)
            if (values[v] == 0) {
                last = place - 1;
                break;
            }
        auto& count = g.termCount[static_cast<std::size_t>(last)];
        auto& mineCount = g.termMineCount[static_cast<std::size_t>(last)];
        count[mines] += 1;
        for (int v = 0; v < n; ++v)
            if (values[v] != 0) mineCount[v * (n + 1) + mines] += 1;
    });
    for (int t = terms - 2; t >= 0; --t) {
        const auto next = static_cast<std::size_t>(t + 1);
        const auto at = static_cast<std::size_t>(t);
        for (int k = 0; k <= n; ++k) g.termCount[at][k] += g.termCount[next][k];
        for (int i = 0; i < n * (n + 1); ++i) g.termMineCount[at][i] += g.termMineCount[next][i];
    }
}

std::string GroupCache::Key(const Run& run, const IndexVector<Constraint>& cs, const Group& g)
{
    std::vector<int> key;
    bool inRun = false;
    for (int s : g.squares) {
        key.push_back(s);
        key.push_back(run.undecidedPlace[s]);
        inRun = inRun || run.undecidedPlace[s] > 0;
    }
    // The count of terms matters only to a group that holds squares of the run.
    key.push_back(inRun ? run.undecided : -1);
    for (int c : g.constraints) {
        // A need of 0 or more becomes negative (0 gives -1, 2 gives -3), which marks where each
        // constraint starts among the non-negative square indices.
        key.push_back(-1 - cs[c].need);
        key.insert(key.end(), cs[c].squares.begin(), cs[c].squares.end());
    }
    return std::string(reinterpret_cast<const char*>(key.data()), key.size() * sizeof(int));
}

bool GroupCache::Find(const Run& run, const IndexVector<Constraint>& cs, Group& g) const
{
    const auto at = counts_.find(Key(run, cs, g));
    if (at == counts_.end()) return false;
    g.count = at->second.count;
    g.mineCount = at->second.mineCount;
    g.termCount = at->second.termCount;
    g.termMineCount = at->second.termMineCount;
    g.exact = true;
    return true;
}

void GroupCache::Keep(const Run& run, const IndexVector<Constraint>& cs, const Group& g)
{
    // Partial counts are never stored, which is why Find can set exact to true.
    if (g.exact) counts_[Key(run, cs, g)] = Counts{g.count, g.mineCount, g.termCount, g.termMineCount};
}

void EstimateGroup(const IndexVector<Constraint>& cs, Group& g)
{
    std::unordered_map<int, double> estimate;
    for (int c : g.constraints) {
        const Constraint& k = cs[c];
        const double share = static_cast<double>(k.need) / static_cast<double>(k.squares.size());
        // The highest share wins: a square next to 1 mine in 4 squares and 2 in 3 gets 0.67.
        for (int s : k.squares) estimate[s] = std::max(estimate[s], share);
    }
    g.local.assign(0, 0.0);
    g.fixedMines = 0;
    for (int s : g.squares) {
        g.local.push_back(estimate[s]);
        // A sum of shares, not a whole number: two numbers each needing 1 mine, over squares a, b
        // and b, c, give 1.5.
        g.fixedMines += estimate[s];
    }
}

} // namespace strong
