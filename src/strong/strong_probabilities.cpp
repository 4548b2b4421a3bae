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
double LogOutsideWays(int outside, int k)
{
    if (k < 0 || k > outside) return kMinusInfinity;
    return LogChoose(outside, k);
}

// The pieces one term of a solve combines: the exact groups' counts for
// that term scaled to a largest of 1 (the probabilities are ratios) and
// their feasible counts, and the outside's weight and feasibility by the
// mines m the exact groups hold. Term t forces the relocation run's first
// t undecided squares to be mines, `forced` of them outside.
struct Combination {
    int term = 0;
    std::vector<int> exactGroups; // indices into the solution's groups
    std::vector<std::vector<double>> scaled;
    std::vector<std::vector<double>> possible;
    double logTops = 0;
    int mines = 0;   // for the exact groups and the outside
    int outside = 0; // outside squares
    int forced = 0;  // outside squares of the run this term makes mines
    double topLog = kMinusInfinity;
    bool counterUsable = false;
    std::vector<double> outWeight;
    std::vector<double> outPossible;

    // log of the factor that turns this term's scaled weights into layouts.
    double LogScale() const { return logTops + topLog; }
};

// The squares off the frontier, and every group enumerated (small ones
// first, so that one huge group cannot starve the rest) or estimated.
void EnumerateAll(Position& p, const IndexVector<Constraint>& cs, const Run& run, std::int64_t budget,
                  GroupCache* cache, Solution& sol)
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
        if (cache != nullptr && cache->Find(run, cs, g)) continue;
        EnumerateGroup(run, cs, g, nodes, budget);
        if (cache != nullptr) cache->Keep(run, cs, g);
        if (!g.exact) {
            EstimateGroup(cs, g);
            sol.exact = false;
        }
    }
    sol.nodes = nodes;
}

Combination Combine(const Position& p, const Solution& sol, const Run& run, int term)
{
    Combination c;
    c.term = term;
    c.outside = sol.outside.size();
    for (int s : sol.outside)
        if (run.undecidedPlace[s] > 0 && run.undecidedPlace[s] <= term) ++c.forced;
    // Mines for the exact groups and the outside: the counter less what
    // the inexact groups are assumed to hold.
    double fixed = 0;
    for (const Group& g : sol.groups)
        if (!g.exact) fixed += g.fixedMines;
    c.mines = std::max(0, p.minesLeft - static_cast<int>(std::lround(fixed)));
    for (int i = 0; i < static_cast<int>(sol.groups.size()); ++i)
        if (sol.groups[static_cast<std::size_t>(i)].exact) c.exactGroups.push_back(i);
    for (int gi : c.exactGroups) {
        const IndexVector<double>& count = sol.groups[static_cast<std::size_t>(gi)].CountOf(term);
        const double top = *std::max_element(count.begin(), count.end());
        c.logTops += top > 0 ? std::log(top) : kMinusInfinity;
        std::vector<double> s(count.items().size(), 0.0);
        std::vector<double> f(count.items().size(), 0.0);
        for (int k = 0; k < count.size(); ++k) {
            s[static_cast<std::size_t>(k)] = top > 0 ? count[k] / top : 0.0;
            f[static_cast<std::size_t>(k)] = count[k] > 0 ? 1.0 : 0.0;
        }
        c.scaled.push_back(std::move(s));
        c.possible.push_back(std::move(f));
    }
    std::size_t maxTotal = 0;
    for (const auto& s : c.scaled) maxTotal += s.size() - 1;
    std::vector<double> logOut(maxTotal + 1);
    for (std::size_t m = 0; m <= maxTotal; ++m) {
        logOut[m] = LogOutsideWays(c.outside - c.forced, c.mines - static_cast<int>(m) - c.forced);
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

// The weight of the rest of the board (the other groups and the outside)
// for each count of exact group e's mines; with `feasible`, which of its
// counts some arrangement of the whole board fits.
std::vector<double> RestOfBoard(const Combination& c, std::size_t e, const Group& g, IndexVector<bool>* feasible)
{
    std::vector<double> others{1.0};
    std::vector<double> othersPossible{1.0};
    for (std::size_t o = 0; o < c.exactGroups.size(); ++o) {
        if (o == e) continue;
        others = Convolve(others, c.scaled[o]);
        if (feasible != nullptr) othersPossible = Convolve(othersPossible, c.possible[o]);
    }
    const int n = g.Size();
    std::vector<double> rest(static_cast<std::size_t>(n) + 1, 0.0);
    if (feasible != nullptr) feasible->assign(n + 1, false);
    for (int k = 0; k <= n; ++k) {
        bool can = false;
        for (std::size_t j = 0; j < others.size(); ++j) {
            rest[static_cast<std::size_t>(k)] += others[j] * c.outWeight[static_cast<std::size_t>(k) + j];
            if (feasible != nullptr && othersPossible[j] > 0 && c.outPossible[static_cast<std::size_t>(k) + j] > 0)
                can = true;
        }
        if (feasible != nullptr) (*feasible)[k] = g.count[k] > 0 && can;
    }
    // Without any feasible count (counter out of reach): counts alone.
    if (feasible != nullptr && std::none_of(feasible->begin(), feasible->end(), [](bool b) { return b; }))
        for (int k = 0; k <= n; ++k) (*feasible)[k] = g.count[k] > 0;
    return rest;
}

// One term's sums for a group, on the term's scale: the weight of all its
// arrangements with the rest of the board (z), of those with a mine on
// each square, and of its mines.
struct GroupSums {
    double z = 0;
    double expected = 0;
    std::vector<double> mine;
};

GroupSums SumGroup(const Group& g, int term, const std::vector<double>& rest)
{
    const IndexVector<double>& count = g.CountOf(term);
    const IndexVector<double>& mineCount = g.MineCountOf(term);
    const int n = g.Size();
    const double top = *std::max_element(count.begin(), count.end());
    const auto restOf = [&rest](int k) { return rest[static_cast<std::size_t>(k)]; };
    GroupSums sums;
    sums.mine.assign(static_cast<std::size_t>(n), 0.0);
    if (top <= 0) return sums;
    for (int k = 0; k <= n; ++k) sums.z += count[k] / top * restOf(k);
    for (int k = 0; k <= n; ++k) sums.expected += static_cast<double>(k) * count[k] / top * restOf(k);
    for (int v = 0; v < n; ++v)
        for (int k = 0; k <= n; ++k)
            sums.mine[static_cast<std::size_t>(v)] += mineCount[v * (n + 1) + k] / top * restOf(k);
    return sums;
}

// The terms' weights relative to each other (their scales and how many
// times each counts), largest 1.
std::vector<double> TermWeights(const std::vector<Combination>& terms, const Run& run)
{
    double top = kMinusInfinity;
    for (const Combination& c : terms) top = std::max(top, c.LogScale());
    if (top == kMinusInfinity) return std::vector<double>(terms.size(), 1.0);
    std::vector<double> w;
    for (const Combination& c : terms)
        w.push_back(static_cast<double>(run.multiplicity[static_cast<std::size_t>(c.term)]) *
                    std::exp(c.LogScale() - top));
    return w;
}

// Group g's probabilities over the terms, and the squares certain in every
// feasible arrangement recorded in p (the weight changes no certainty).
// False when nothing fits (the group is then estimated).
bool SolveGroup(Position& p, const IndexVector<Constraint>& cs, const std::vector<Combination>& terms,
                const std::vector<double>& termWeight, std::size_t e, Group& g, Solution& sol)
{
    std::vector<double> rest = RestOfBoard(terms.front(), e, g, &g.feasible);
    GroupSums sums = SumGroup(g, 0, rest);
    // The counter out of reach: every count of the group's mines alike.
    bool oneTerm = false;
    if (sums.z <= 0) {
        std::fill(rest.begin(), rest.end(), 1.0);
        sums = SumGroup(g, 0, rest);
        oneTerm = true;
    }
    if (sums.z <= 0) {
        p.consistent = false;
        g.exact = false;
        EstimateGroup(cs, g);
        return false;
    }
    const int n = g.Size();
    double z = 0;
    double expected = 0;
    std::vector<double> mine(static_cast<std::size_t>(n), 0.0);
    for (std::size_t t = 0; t < (oneTerm ? 1 : terms.size()); ++t) {
        const GroupSums term = t == 0 ? sums : SumGroup(g, terms[t].term, RestOfBoard(terms[t], e, g, nullptr));
        const double w = oneTerm ? 1.0 : termWeight[t];
        z += w * term.z;
        expected += w * term.expected;
        for (std::size_t v = 0; v < mine.size(); ++v) mine[v] += w * term.mine[v];
    }
    g.probability.assign(n, 0.0);
    g.expected = expected / z;
    for (int v = 0; v < n; ++v) {
        bool always = true;
        bool never = true;
        for (int k = 0; k <= n; ++k) {
            if (!g.feasible[k]) continue;
            const double mc = g.MineCount(v, k);
            if (mc != 0) never = false;
            if (mc != g.count[k]) always = false;
        }
        g.probability[v] = mine[static_cast<std::size_t>(v)] / z;
        if (never || always) {
            Decide(p, g.squares[v], never ? kSafe : kMine, false);
            sol.certainFound = true;
        }
    }
    return true;
}

// The whole board's weight, on the term's scale: every exact group with the outside.
double BoardSum(const Combination& c)
{
    std::vector<double> all{1.0};
    for (const auto& sc : c.scaled) all = Convolve(all, sc);
    double sum = 0;
    for (std::size_t m = 0; m < all.size(); ++m) sum += all[m] * c.outWeight[m];
    return sum;
}

double LogWeight(const std::vector<Combination>& terms, const std::vector<double>& termWeight)
{
    double top = kMinusInfinity;
    for (const Combination& c : terms) top = std::max(top, c.LogScale());
    double sum = 0;
    for (std::size_t t = 0; t < terms.size(); ++t) sum += termWeight[t] * BoardSum(terms[t]);
    return sum > 0 ? std::log(sum) + top : kMinusInfinity;
}

// One term's sums for the outside, on the term's scale: all its
// arrangements (z), its mines, and the mines on one of its squares that
// the term does not force.
struct OutsideSums {
    double z = 0;
    double expected = 0;
    double free = 0;
    bool allSafe = true;
    bool allMines = true;
};

OutsideSums SumOutside(const Combination& c)
{
    const int outside = c.outside;
    std::vector<double> all{1.0};
    std::vector<double> allPossible{1.0};
    for (std::size_t o = 0; o < c.scaled.size(); ++o) {
        all = Convolve(all, c.scaled[o]);
        allPossible = Convolve(allPossible, c.possible[o]);
    }
    OutsideSums sums;
    const int open = outside - c.forced;
    for (std::size_t m = 0; m < all.size(); ++m) {
        const int k = c.mines - static_cast<int>(m);
        const double w = all[m] * c.outWeight[m];
        if (allPossible[m] > 0 && c.outPossible[m] > 0 && k >= 0 && k <= outside) {
            if (k != 0) sums.allSafe = false;
            if (k != outside) sums.allMines = false;
        }
        if (w == 0) continue;
        sums.z += w;
        sums.expected += w * k;
        if (open > 0) sums.free += w * static_cast<double>(k - c.forced) / open;
    }
    return sums;
}

// The outside squares' probabilities (those of the run each its own), and
// whether they are all safe or all mines.
void SolveOutside(Position& p, const std::vector<Combination>& terms, const std::vector<double>& termWeight,
                  const Run& run, Solution& sol)
{
    const Combination& c = terms.front();
    const int outside = c.outside;
    const OutsideSums first = SumOutside(c);
    if (first.z > 0 && c.counterUsable) {
        std::vector<OutsideSums> sums{first};
        for (std::size_t t = 1; t < terms.size(); ++t) sums.push_back(SumOutside(terms[t]));
        double z = 0;
        double expected = 0;
        double free = 0;
        for (std::size_t t = 0; t < terms.size(); ++t) {
            z += termWeight[t] * sums[t].z;
            expected += termWeight[t] * sums[t].expected;
            free += termWeight[t] * sums[t].free;
        }
        sol.outsideMines = expected / z;
        sol.outsideProbability = free / z;
        for (int s : sol.outside) {
            const int place = run.undecidedPlace[s];
            if (place == 0) continue;
            double mine = 0;
            for (std::size_t t = 0; t < terms.size(); ++t)
                mine += termWeight[t] * (place <= terms[t].term ? sums[t].z : sums[t].free);
            sol.outsideRun.emplace_back(s, mine / z);
        }
        if (first.allSafe || first.allMines) {
            for (int s : sol.outside) Decide(p, s, first.allSafe ? kSafe : kMine, false);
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

double LogChoose(int n, int k)
{
    return LogFactorial(n) - LogFactorial(k) - LogFactorial(n - k);
}

Solution Solve(Position& p, std::int64_t budget, GroupCache* cache)
{
    Solution sol;
    const IndexVector<Constraint> cs = Constraints(p);
    const Run run = RunOf(p);
    EnumerateAll(p, cs, run, budget, cache, sol);
    // The terms of the relocation weight; only the first when the counter
    // cannot be used (the weights need it).
    std::vector<Combination> terms{Combine(p, sol, run, 0)};
    if (terms.front().counterUsable)
        for (int t = 1; t <= run.undecided; ++t) {
            Combination c = Combine(p, sol, run, t);
            if (c.topLog != kMinusInfinity && c.logTops != kMinusInfinity) terms.push_back(std::move(c));
        }
    const std::vector<double> termWeight = TermWeights(terms, run);
    for (std::size_t e = 0; e < terms.front().exactGroups.size(); ++e)
        SolveGroup(p, cs, terms, termWeight, e, sol.groups[static_cast<std::size_t>(terms.front().exactGroups[e])],
                   sol);
    for (Group& g : sol.groups)
        if (!g.exact) {
            g.probability = g.local;
            g.expected = g.fixedMines;
        }
    if (terms.front().counterUsable && p.consistent) sol.logWeight = LogWeight(terms, termWeight);
    if (terms.front().outside > 0) SolveOutside(p, terms, termWeight, run, sol);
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
        if (p.state[s] == kUnknown) prob[s] = sol.outsideProbability;
    for (const auto& [s, mine] : sol.outsideRun)
        if (p.state[s] == kUnknown) prob[s] = mine;
    return prob;
}

} // namespace strong
