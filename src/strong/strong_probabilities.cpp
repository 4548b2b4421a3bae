// SPDX-License-Identifier: MIT
// Exact probabilities. For each group and each count k of mines, the
// enumeration counts the arrangements with k mines and, for each square,
// those with a mine on it. An arrangement of the whole frontier with m mines
// leaves M - m mines to the O squares that touch no number, in C(O, M - m)
// ways; the groups are combined by convolution over their mine counts, each
// weighted by that binomial. The binomials are taken in log space and scaled
// by their largest before exponentiation.
#include "strong/strong_probabilities.h"

#include <algorithm>
#include <cmath>

#include "core/codes.h"

namespace strong {
namespace {

// log(n!) for the binomials of the outside squares; built once, read by
// every thread.
double LogFactorial(int n)
{
    static const IndexVector<double> table = [] {
        IndexVector<double> t(256 * 256 + 2, 0.0);
        for (int i = 1; i < t.size(); ++i) t[i] = t[i - 1] + std::log(static_cast<double>(i));
        return t;
    }();
    return table[n];
}

double LogChoose(int n, int k)
{
    return LogFactorial(n) - LogFactorial(k) - LogFactorial(n - k);
}

// Convolution of mine-count distributions (weights or feasibility).
std::vector<double> Convolve(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> out(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == 0.0) continue;
        for (std::size_t j = 0; j < b.size(); ++j) out[i + j] += a[i] * b[j];
    }
    return out;
}

// The weight, relative, of placing k mines among the outside squares.
double LogOutsideWays(int outside, int k, bool topLeftWeighted)
{
    if (k < 0 || k > outside) return kMinusInfinity;
    double w = LogChoose(outside, k);
    // Arrangements with a mine on the top-left square weigh twice:
    // C(O, k) + C(O - 1, k - 1) = C(O, k) (1 + k / O).
    if (topLeftWeighted) w += std::log1p(static_cast<double>(k) / outside);
    return w;
}

// The pieces a solve combines: the exact groups' counts scaled to a
// largest of 1 (the probabilities are ratios) and their feasible counts,
// and the outside's weight and feasibility by the mines m the exact groups
// hold.
struct Combination {
    std::vector<int> exactGroups; // indices into the solution's groups
    std::vector<std::vector<double>> scaled;
    std::vector<std::vector<double>> possible;
    double logTops = 0;
    int mines = 0;   // for the exact groups and the outside
    int outside = 0; // outside squares
    bool topLeftOutside = false;
    double topLog = kMinusInfinity;
    bool counterUsable = false;
    std::vector<double> outWeight;
    std::vector<double> outPossible;
};

// The squares off the frontier, and every group enumerated (small ones
// first, so that one huge group cannot starve the rest) or estimated.
void EnumerateAll(Position& p, const IndexVector<Constraint>& cs, std::int64_t budget, Solution& sol)
{
    sol.groups = SplitGroups(p, cs);
    IndexVector<bool> onFrontier(p.size, false);
    for (const Group& g : sol.groups)
        for (int s : g.squares) onFrontier[s] = true;
    for (int i = 0; i < p.size; ++i)
        if (p.state[i] == kUnknown && !onFrontier[i]) sol.outside.push_back(i);
    std::sort(sol.groups.begin(), sol.groups.end(), [](const Group& a, const Group& b) { return a.Size() < b.Size(); });
    std::int64_t nodes = 0;
    for (Group& g : sol.groups) {
        EnumerateGroup(p, cs, g, nodes, budget);
        if (!g.exact) {
            EstimateGroup(cs, g);
            sol.exact = false;
        }
    }
}

Combination Combine(const Position& p, const Solution& sol)
{
    Combination c;
    c.outside = sol.outside.size();
    c.topLeftOutside = p.priorActive && !sol.outside.empty() && sol.outside[0] == 0;
    // Mines for the exact groups and the outside: the counter less what
    // the inexact groups are assumed to hold.
    double fixed = 0;
    for (const Group& g : sol.groups)
        if (!g.exact) fixed += g.fixedMines;
    c.mines = std::max(0, p.minesLeft - static_cast<int>(std::lround(fixed)));
    for (int i = 0; i < static_cast<int>(sol.groups.size()); ++i)
        if (sol.groups[static_cast<std::size_t>(i)].exact) c.exactGroups.push_back(i);
    for (int gi : c.exactGroups) {
        const Group& g = sol.groups[static_cast<std::size_t>(gi)];
        const double top = *std::max_element(g.count.begin(), g.count.end());
        c.logTops += top > 0 ? std::log(top) : kMinusInfinity;
        std::vector<double> s(g.count.items().size(), 0.0);
        std::vector<double> f(g.count.items().size(), 0.0);
        for (int k = 0; k < g.count.size(); ++k) {
            s[static_cast<std::size_t>(k)] = top > 0 ? g.count[k] / top : 0.0;
            f[static_cast<std::size_t>(k)] = g.count[k] > 0 ? 1.0 : 0.0;
        }
        c.scaled.push_back(std::move(s));
        c.possible.push_back(std::move(f));
    }
    std::size_t maxTotal = 0;
    for (const auto& s : c.scaled) maxTotal += s.size() - 1;
    std::vector<double> logOut(maxTotal + 1);
    for (std::size_t m = 0; m <= maxTotal; ++m) {
        logOut[m] = LogOutsideWays(c.outside, c.mines - static_cast<int>(m), c.topLeftOutside);
        c.topLog = std::max(c.topLog, logOut[m]);
    }
    // A counter that no arrangement fits (misread, or wrong flags): the
    // numbers alone decide, every count of mines weighing alike.
    c.counterUsable = c.topLog != kMinusInfinity && sol.exact && !p.unreadable;
    c.outWeight.assign(maxTotal + 1, 0.0);
    c.outPossible.assign(maxTotal + 1, 0.0);
    for (std::size_t m = 0; m <= maxTotal; ++m) {
        const bool none = logOut[m] == kMinusInfinity;
        c.outWeight[m] = c.counterUsable ? (none ? 0.0 : std::exp(logOut[m] - c.topLog)) : 1.0;
        c.outPossible[m] = c.counterUsable ? (none ? 0.0 : 1.0) : 1.0;
    }
    return c;
}

// The feasible counts of exact group e, and the weight of the rest of the
// board (the other groups and the outside) for each of its counts.
std::vector<double> RestOfBoard(const Combination& c, std::size_t e, Group& g)
{
    std::vector<double> others{1.0};
    std::vector<double> othersPossible{1.0};
    for (std::size_t o = 0; o < c.exactGroups.size(); ++o) {
        if (o == e) continue;
        others = Convolve(others, c.scaled[o]);
        othersPossible = Convolve(othersPossible, c.possible[o]);
    }
    const int n = g.Size();
    std::vector<double> rest(static_cast<std::size_t>(n) + 1, 0.0);
    g.feasible.assign(n + 1, false);
    for (int k = 0; k <= n; ++k) {
        bool can = false;
        for (std::size_t j = 0; j < others.size(); ++j) {
            rest[static_cast<std::size_t>(k)] += others[j] * c.outWeight[static_cast<std::size_t>(k) + j];
            if (othersPossible[j] > 0 && c.outPossible[static_cast<std::size_t>(k) + j] > 0) can = true;
        }
        g.feasible[k] = g.count[k] > 0 && can;
    }
    // Without any feasible count (counter out of reach): counts alone.
    if (std::none_of(g.feasible.begin(), g.feasible.end(), [](bool b) { return b; }))
        for (int k = 0; k <= n; ++k) g.feasible[k] = g.count[k] > 0;
    return rest;
}

// Group g's probabilities, and the squares certain in every feasible
// arrangement recorded in p. False when nothing fits (the group is then
// estimated).
bool SolveGroup(Position& p, const IndexVector<Constraint>& cs, const Combination& c, std::size_t e, Group& g,
                Solution& sol)
{
    std::vector<double> rest = RestOfBoard(c, e, g);
    const int n = g.Size();
    const double top = *std::max_element(g.count.begin(), g.count.end());
    const auto restOf = [&rest](int k) { return rest[static_cast<std::size_t>(k)]; };
    double z = 0;
    for (int k = 0; k <= n; ++k) z += g.count[k] / top * restOf(k);
    if (z <= 0) {
        std::fill(rest.begin(), rest.end(), 1.0);
        for (int k = 0; k <= n; ++k) z += g.count[k] / top;
    }
    if (z <= 0) {
        p.consistent = false;
        g.exact = false;
        EstimateGroup(cs, g);
        return false;
    }
    g.probability.assign(n, 0.0);
    g.expected = 0;
    for (int k = 0; k <= n; ++k) g.expected += static_cast<double>(k) * g.count[k] / top * restOf(k) / z;
    for (int v = 0; v < n; ++v) {
        double pm = 0;
        bool always = true;
        bool never = true;
        for (int k = 0; k <= n; ++k) {
            const double mc = g.MineCount(v, k);
            pm += mc / top * restOf(k);
            if (!g.feasible[k]) continue;
            if (mc != 0) never = false;
            if (mc != g.count[k]) always = false;
        }
        g.probability[v] = pm / z;
        if (never || always) {
            Decide(p, g.squares[v], never ? kSafe : kMine, false);
            sol.certainFound = true;
        }
    }
    return true;
}

// The whole board's weight: every exact group with the outside.
double LogWeight(const Combination& c)
{
    std::vector<double> all{1.0};
    for (const auto& sc : c.scaled) all = Convolve(all, sc);
    double sum = 0;
    for (std::size_t m = 0; m < all.size(); ++m) sum += all[m] * c.outWeight[m];
    return sum > 0 ? std::log(sum) + c.logTops + c.topLog : kMinusInfinity;
}

// The outside squares' probability (the top-left one's apart when it
// carries the relocation weight), and whether they are all safe or all mines.
void SolveOutside(Position& p, const Combination& c, Solution& sol)
{
    const int outside = c.outside;
    std::vector<double> all{1.0};
    std::vector<double> allPossible{1.0};
    for (std::size_t o = 0; o < c.scaled.size(); ++o) {
        all = Convolve(all, c.scaled[o]);
        allPossible = Convolve(allPossible, c.possible[o]);
    }
    double z = 0;
    double expected = 0;
    double topLeft = 0;
    double other = 0;
    bool allSafe = true;
    bool allMines = true;
    for (std::size_t m = 0; m < all.size(); ++m) {
        const int k = c.mines - static_cast<int>(m);
        const double w = all[m] * c.outWeight[m];
        if (allPossible[m] > 0 && c.outPossible[m] > 0 && k >= 0 && k <= outside) {
            if (k != 0) allSafe = false;
            if (k != outside) allMines = false;
        }
        if (w == 0) continue;
        const double share = static_cast<double>(k) / outside;
        z += w;
        expected += w * k;
        if (c.topLeftOutside) {
            topLeft += w * 2 * share / (1 + share);
            other += w * share * (1 + (outside > 1 ? (k - 1.0) / (outside - 1.0) : 0.0)) / (1 + share);
        }
    }
    if (z > 0 && c.counterUsable) {
        sol.outsideMines = expected / z;
        sol.outsideProbability = sol.outsideMines / outside;
        if (c.topLeftOutside) {
            sol.outsideTopLeft = topLeft / z;
            sol.outsideProbability = other / z;
        }
        if (allSafe || allMines) {
            for (int s : sol.outside) Decide(p, s, allSafe ? kSafe : kMine, false);
            sol.certainFound = true;
        }
        return;
    }
    // The counter gives nothing: the mines the groups do not hold, at the
    // very least none, spread evenly.
    double inGroups = 0;
    for (const Group& g : sol.groups) inGroups += g.expected;
    sol.outsideMines = std::clamp(p.minesLeft - inGroups, 0.0, static_cast<double>(outside));
    sol.outsideProbability = sol.outsideMines / outside;
}

} // namespace

Solution Solve(Position& p, std::int64_t budget)
{
    Solution sol;
    const IndexVector<Constraint> cs = Constraints(p);
    EnumerateAll(p, cs, budget, sol);
    const Combination c = Combine(p, sol);
    for (std::size_t e = 0; e < c.exactGroups.size(); ++e)
        SolveGroup(p, cs, c, e, sol.groups[static_cast<std::size_t>(c.exactGroups[e])], sol);
    for (Group& g : sol.groups)
        if (!g.exact) {
            g.probability = g.local;
            g.expected = g.fixedMines;
        }
    if (c.counterUsable && p.consistent) sol.logWeight = LogWeight(c);
    if (c.outside > 0) SolveOutside(p, c, sol);
    return sol;
}

IndexVector<double> Probabilities(const Position& p, const Solution& sol)
{
    IndexVector<double> prob(p.size, -1.0);
    for (int i = 0; i < p.size; ++i) {
        const std::int8_t st = p.state[i];
        if (st == kSafe) prob[i] = 0.0;
        if (st == kMine && p.squares[i] == MSI_BLANK) prob[i] = 1.0;
    }
    for (const Group& g : sol.groups)
        for (int v = 0; v < g.Size(); ++v) {
            const int s = g.squares[v];
            if (p.state[s] == kUnknown) prob[s] = g.probability[v];
        }
    for (int s : sol.outside)
        if (p.state[s] == kUnknown)
            prob[s] = s == 0 && sol.outsideTopLeft >= 0 ? sol.outsideTopLeft : sol.outsideProbability;
    return prob;
}

} // namespace strong
