// SPDX-License-Identifier: MIT
// The strong engine's reasoning. A turn runs in stages, each only when the
// one before found no safe square:
//   1. single numbers: a number whose mines are all known clears its other
//      covered neighbours; one with as many covered neighbours as missing
//      mines makes them all mines; repeated until nothing changes;
//   2. pairs of numbers (what one number's squares force on a neighbour's),
//      then every group of the frontier enumerated in full, with the mine
//      counter: a square safe (or a mine) in every arrangement is certain;
//   3. a guess on exact probabilities: each arrangement of a group weighs
//      as the number of ways to place the remaining mines among the covered
//      squares that touch no number (binomials in log space), the groups
//      are combined by their mine counts, and the lowest probability wins,
//      with tie-breaks towards openings and corners; when few arrangements
//      remain, an exact search picks the guess that wins most often.
#include "strong/strong_engine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/codes.h"
#include "core/log_format.h"

namespace {

constexpr std::int8_t kNotCovered = -2;
constexpr std::int8_t kUnknown = -1;
constexpr std::int8_t kSafe = 0;
constexpr std::int8_t kMine = 1;

// log(n!) for the binomials of the outside squares; built once, read by
// every thread.
double LogFactorial(int n)
{
    static const std::vector<double> table = [] {
        std::vector<double> t(256 * 256 + 2, 0.0);
        for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] + std::log(static_cast<double>(i));
        return t;
    }();
    return table[static_cast<std::size_t>(n)];
}

double LogChoose(int n, int k)
{
    return LogFactorial(n) - LogFactorial(k) - LogFactorial(n - k);
}

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

// The board with every square's known state and the numbers' neighbours.
struct Position {
    int width = 0;
    int height = 0;
    int size = 0;
    std::vector<std::uint8_t> squares;
    std::vector<std::int8_t> state;
    std::vector<bool> single; // decided by single numbers
    int minesLeft = 0;        // mines among the covered, unflagged squares
    bool consistent = true;
    bool priorActive = false; // the top-left square carries the relocation weight
    bool unreadable = false;  // some square could not be read

    bool IsNumber(int i) const { return squares[static_cast<std::size_t>(i)] <= 8; }

    template <typename F>
    void ForNeighbours(int i, F&& f) const
    {
        const int x = i % width;
        const int y = i / width;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0) continue;
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                f(ny * width + nx);
            }
    }

    // Mines still missing around number i, and its undecided neighbours.
    void Needs(int i, int& need, int& unknown) const
    {
        need = squares[static_cast<std::size_t>(i)];
        unknown = 0;
        ForNeighbours(i, [&](int n) {
            if (state[static_cast<std::size_t>(n)] == kMine) --need;
            if (state[static_cast<std::size_t>(n)] == kUnknown) ++unknown;
        });
    }
};

Position MakePosition(const StrongBoard& board)
{
    Position p;
    p.width = board.width;
    p.height = board.height;
    p.size = board.width * board.height;
    p.squares = board.squares;
    p.squares.resize(static_cast<std::size_t>(p.size), MSI_ERROR);
    p.state.assign(static_cast<std::size_t>(p.size), kNotCovered);
    p.single.assign(static_cast<std::size_t>(p.size), false);
    for (int i = 0; i < p.size; ++i) {
        const std::uint8_t s = p.squares[static_cast<std::size_t>(i)];
        if (s == MSI_BLANK) p.state[static_cast<std::size_t>(i)] = kUnknown;
        if (s == MSI_FLAG || s == MSI_MINE) p.state[static_cast<std::size_t>(i)] = kMine;
    }
    p.minesLeft = std::max(board.minesLeft, 0);
    // An unreadable square may hide a mine or a number: the numbers next to
    // one are not used (what they count is not all seen), and the counter
    // decides nothing (it may count a mine there).
    constexpr std::uint8_t kUnusedNumber = 200;
    std::vector<int> unused;
    for (int i = 0; i < p.size; ++i) {
        if (p.squares[static_cast<std::size_t>(i)] != MSI_ERROR) continue;
        p.unreadable = true;
        p.ForNeighbours(i, [&](int n) {
            if (p.IsNumber(n)) unused.push_back(n);
        });
    }
    for (int n : unused) p.squares[static_cast<std::size_t>(n)] = kUnusedNumber;
    return p;
}

void Decide(Position& p, int i, std::int8_t value, bool single)
{
    p.state[static_cast<std::size_t>(i)] = value;
    p.single[static_cast<std::size_t>(i)] = single;
    if (value == kMine) --p.minesLeft;
}

// Stage 1: single numbers, to a fixed point. Answers whether anything changed.
bool SingleNumbers(Position& p, bool single)
{
    bool any = false;
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < p.size; ++i) {
            if (!p.IsNumber(i)) continue;
            int need = 0;
            int unknown = 0;
            p.Needs(i, need, unknown);
            if (need < 0 || need > unknown) {
                p.consistent = false;
                continue;
            }
            if (unknown == 0 || (need != 0 && need != unknown)) continue;
            const std::int8_t value = need == 0 ? kSafe : kMine;
            p.ForNeighbours(i, [&](int n) {
                if (p.state[static_cast<std::size_t>(n)] == kUnknown) Decide(p, n, value, single);
            });
            changed = any = true;
        }
    }
    return any;
}

// The undecided neighbours of a number, and the mines among them.
struct Constraint {
    int number = 0;
    std::vector<int> squares; // sorted
    int need = 0;
};

std::vector<Constraint> Constraints(const Position& p)
{
    std::vector<Constraint> out;
    for (int i = 0; i < p.size; ++i) {
        if (!p.IsNumber(i)) continue;
        Constraint c;
        c.number = i;
        int unknown = 0;
        p.Needs(i, c.need, unknown);
        if (unknown == 0) continue;
        p.ForNeighbours(i, [&](int n) {
            if (p.state[static_cast<std::size_t>(n)] == kUnknown) c.squares.push_back(n);
        });
        std::sort(c.squares.begin(), c.squares.end());
        out.push_back(std::move(c));
    }
    return out;
}

// Stage 2a: two numbers at most two squares apart. When A's missing mines
// minus B's equal the squares of A outside B, those are all mines and B's
// squares outside A all safe (a subset is the case of an empty difference).
bool PairRule(Position& p)
{
    const std::vector<Constraint> cs = Constraints(p);
    bool any = false;
    for (std::size_t a = 0; a < cs.size(); ++a)
        for (std::size_t b = 0; b < cs.size(); ++b) {
            if (a == b) continue;
            const int ax = cs[a].number % p.width, ay = cs[a].number / p.width;
            const int bx = cs[b].number % p.width, by = cs[b].number / p.width;
            if (std::abs(ax - bx) > 2 || std::abs(ay - by) > 2) continue;
            std::vector<int> onlyA;
            std::vector<int> onlyB;
            std::set_difference(cs[a].squares.begin(), cs[a].squares.end(), cs[b].squares.begin(), cs[b].squares.end(),
                                std::back_inserter(onlyA));
            std::set_difference(cs[b].squares.begin(), cs[b].squares.end(), cs[a].squares.begin(), cs[a].squares.end(),
                                std::back_inserter(onlyB));
            if (onlyA.size() + onlyB.size() == 0) continue;
            if (cs[a].need - cs[b].need != static_cast<int>(onlyA.size())) continue;
            for (int s : onlyA)
                if (p.state[static_cast<std::size_t>(s)] == kUnknown) {
                    Decide(p, s, kMine, false);
                    any = true;
                }
            for (int s : onlyB)
                if (p.state[static_cast<std::size_t>(s)] == kUnknown) {
                    Decide(p, s, kSafe, false);
                    any = true;
                }
        }
    return any;
}

// Backtracking over 0/1 values of squares under "exactly need mines"
// constraints, pruned as soon as a constraint can no longer be met.
class Enumerator {
public:
    Enumerator(int squares, std::int64_t& nodes, std::int64_t budget)
        : varConstraints_(static_cast<std::size_t>(squares)), value_(static_cast<std::size_t>(squares), 0),
          nodes_(nodes), budget_(budget)
    {
    }
    void AddConstraint(const std::vector<int>& vars, int need)
    {
        const int id = static_cast<int>(need_.size());
        need_.push_back(need);
        left_.push_back(static_cast<int>(vars.size()));
        for (int v : vars) varConstraints_[static_cast<std::size_t>(v)].push_back(id);
    }
    // Calls leaf(values, mines) for every arrangement; false when the budget ran out.
    template <typename Leaf>
    bool Run(Leaf&& leaf)
    {
        aborted_ = false;
        for (std::size_t c = 0; c < need_.size(); ++c)
            if (need_[c] < 0 || need_[c] > left_[c]) return true; // no arrangement at all
        Step(0, 0, leaf);
        return !aborted_;
    }
    void Abort() { aborted_ = true; }

private:
    template <typename Leaf>
    void Step(std::size_t i, int mines, Leaf& leaf)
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
            bool ok = true;
            for (int c : varConstraints_[i]) {
                --left_[static_cast<std::size_t>(c)];
                need_[static_cast<std::size_t>(c)] -= v;
                if (need_[static_cast<std::size_t>(c)] < 0 ||
                    need_[static_cast<std::size_t>(c)] > left_[static_cast<std::size_t>(c)])
                    ok = false;
            }
            if (ok) {
                value_[i] = static_cast<std::uint8_t>(v);
                Step(i + 1, mines + v, leaf);
            }
            for (int c : varConstraints_[i]) {
                ++left_[static_cast<std::size_t>(c)];
                need_[static_cast<std::size_t>(c)] += v;
            }
            if (aborted_) return;
        }
        value_[i] = 0;
    }

    std::vector<std::vector<int>> varConstraints_;
    std::vector<int> need_;
    std::vector<int> left_;
    std::vector<std::uint8_t> value_;
    std::int64_t& nodes_;
    std::int64_t budget_;
    bool aborted_ = false;
};

// One independent group of the frontier: its squares in search order, and
// for each count of mines k, how many arrangements (weighted) have k mines
// and how many of them put a mine on each square.
struct Group {
    std::vector<int> squares;
    std::vector<int> constraints; // indices into the constraint list
    bool exact = true;
    std::vector<double> count;     // [k]
    std::vector<double> mineCount; // [v * (n + 1) + k]
    std::vector<double> local;     // estimates when not exact
    double fixedMines = 0;         // the mines assumed for an inexact group
    std::vector<bool> feasible;    // [k]: some arrangement with k mines fits the whole board
    std::vector<double> probability;
    double expected = 0;
};

std::vector<Group> SplitGroups(const Position& p, const std::vector<Constraint>& cs)
{
    // Squares to constraints, then a walk from square to square through
    // shared numbers: the order of the walk is the order of the search,
    // which keeps each number's squares close together.
    std::unordered_map<int, std::vector<int>> squareConstraints;
    for (std::size_t c = 0; c < cs.size(); ++c)
        for (int s : cs[c].squares) squareConstraints[s].push_back(static_cast<int>(c));
    std::vector<bool> seen(static_cast<std::size_t>(p.size), false);
    std::vector<bool> constraintSeen(cs.size(), false);
    std::vector<Group> groups;
    for (std::size_t c0 = 0; c0 < cs.size(); ++c0) {
        if (constraintSeen[c0]) continue;
        Group g;
        std::vector<int> queue{static_cast<int>(c0)};
        constraintSeen[c0] = true;
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const Constraint& c = cs[static_cast<std::size_t>(queue[q])];
            g.constraints.push_back(queue[q]);
            for (int s : c.squares) {
                if (seen[static_cast<std::size_t>(s)]) continue;
                seen[static_cast<std::size_t>(s)] = true;
                g.squares.push_back(s);
                for (int c2 : squareConstraints[s])
                    if (!constraintSeen[static_cast<std::size_t>(c2)]) {
                        constraintSeen[static_cast<std::size_t>(c2)] = true;
                        queue.push_back(c2);
                    }
            }
        }
        groups.push_back(std::move(g));
    }
    return groups;
}

void EnumerateGroup(const Position& p, const std::vector<Constraint>& cs, Group& g, std::int64_t& nodes,
                    std::int64_t budget)
{
    const int n = static_cast<int>(g.squares.size());
    std::unordered_map<int, int> local;
    for (int v = 0; v < n; ++v) local[g.squares[static_cast<std::size_t>(v)]] = v;
    Enumerator e(n, nodes, budget);
    for (int c : g.constraints) {
        std::vector<int> vars;
        for (int s : cs[static_cast<std::size_t>(c)].squares) vars.push_back(local[s]);
        e.AddConstraint(vars, cs[static_cast<std::size_t>(c)].need);
    }
    const int priorVar = p.priorActive && local.count(0) != 0 ? local[0] : -1;
    g.count.assign(static_cast<std::size_t>(n + 1), 0.0);
    g.mineCount.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1), 0.0);
    g.exact = e.Run([&](const std::vector<std::uint8_t>& values, int mines) {
        const double w = priorVar >= 0 && values[static_cast<std::size_t>(priorVar)] != 0 ? 2.0 : 1.0;
        g.count[static_cast<std::size_t>(mines)] += w;
        for (int v = 0; v < n; ++v)
            if (values[static_cast<std::size_t>(v)] != 0)
                g.mineCount[static_cast<std::size_t>(v) * static_cast<std::size_t>(n + 1) +
                            static_cast<std::size_t>(mines)] += w;
    });
}

// A local estimate for a group too large to enumerate: each square's
// highest share of missing mines among its numbers.
void EstimateGroup(const std::vector<Constraint>& cs, Group& g)
{
    std::unordered_map<int, double> estimate;
    for (int c : g.constraints) {
        const Constraint& k = cs[static_cast<std::size_t>(c)];
        const double share = static_cast<double>(k.need) / static_cast<double>(k.squares.size());
        for (int s : k.squares) estimate[s] = std::max(estimate[s], share);
    }
    g.local.clear();
    g.fixedMines = 0;
    for (int s : g.squares) {
        g.local.push_back(estimate[s]);
        g.fixedMines += estimate[s];
    }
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

struct Solution {
    std::vector<Group> groups;
    std::vector<int> outside; // undecided squares that touch no number
    double outsideProbability = 0;
    double outsideTopLeft = -1; // the top-left square's, when it is outside and weighted
    double outsideMines = 0;
    bool exact = true;
    bool certainFound = false; // stage 2 decided some square
    // log of the (weighted) number of layouts of the whole board that fit;
    // NaN when it is not known exactly (an estimated group, or a counter
    // that nothing fits).
    double logWeight = std::numeric_limits<double>::quiet_NaN();
};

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

// Stage 2b and 3: groups, enumeration, certain squares and probabilities.
Solution Solve(Position& p, std::int64_t budget)
{
    Solution sol;
    const std::vector<Constraint> cs = Constraints(p);
    sol.groups = SplitGroups(p, cs);
    std::vector<bool> onFrontier(static_cast<std::size_t>(p.size), false);
    for (const Group& g : sol.groups)
        for (int s : g.squares) onFrontier[static_cast<std::size_t>(s)] = true;
    for (int i = 0; i < p.size; ++i)
        if (p.state[static_cast<std::size_t>(i)] == kUnknown && !onFrontier[static_cast<std::size_t>(i)])
            sol.outside.push_back(i);
    const int outside = static_cast<int>(sol.outside.size());
    const bool topLeftOutside = p.priorActive && !sol.outside.empty() && sol.outside.front() == 0;

    // Small groups first, so that one huge group cannot starve the rest.
    std::sort(sol.groups.begin(), sol.groups.end(),
              [](const Group& a, const Group& b) { return a.squares.size() < b.squares.size(); });
    std::int64_t nodes = 0;
    for (Group& g : sol.groups) {
        EnumerateGroup(p, cs, g, nodes, budget);
        if (!g.exact) {
            EstimateGroup(cs, g);
            sol.exact = false;
        }
    }

    // Mines for the exact groups and the outside: the counter less what
    // the inexact groups are assumed to hold.
    double fixed = 0;
    for (const Group& g : sol.groups)
        if (!g.exact) fixed += g.fixedMines;
    const int mines = std::max(0, p.minesLeft - static_cast<int>(std::lround(fixed)));

    std::vector<std::size_t> exactGroups;
    for (std::size_t i = 0; i < sol.groups.size(); ++i)
        if (sol.groups[i].exact) exactGroups.push_back(i);

    // Each group's counts scaled to a largest of 1 (the probabilities are
    // ratios), and its feasible counts.
    std::vector<std::vector<double>> scaled;
    std::vector<std::vector<double>> possible;
    double logTops = 0;
    for (std::size_t gi : exactGroups) {
        const Group& g = sol.groups[gi];
        const double top = *std::max_element(g.count.begin(), g.count.end());
        logTops += top > 0 ? std::log(top) : kMinusInfinity;
        std::vector<double> s(g.count.size(), 0.0);
        std::vector<double> f(g.count.size(), 0.0);
        for (std::size_t k = 0; k < g.count.size(); ++k) {
            s[k] = top > 0 ? g.count[k] / top : 0.0;
            f[k] = g.count[k] > 0 ? 1.0 : 0.0;
        }
        scaled.push_back(std::move(s));
        possible.push_back(std::move(f));
    }
    // Outside weights by the number of mines m the exact groups hold.
    std::size_t maxTotal = 0;
    for (const auto& s : scaled) maxTotal += s.size() - 1;
    std::vector<double> logOut(maxTotal + 1);
    double topLog = kMinusInfinity;
    for (std::size_t m = 0; m <= maxTotal; ++m) {
        logOut[m] = LogOutsideWays(outside, mines - static_cast<int>(m), topLeftOutside);
        topLog = std::max(topLog, logOut[m]);
    }
    // A counter that no arrangement fits (misread, or wrong flags): the
    // numbers alone decide, every count of mines weighing alike.
    const bool counterUsable = topLog != kMinusInfinity && sol.exact && !p.unreadable;
    std::vector<double> outWeight(maxTotal + 1, 0.0);
    std::vector<double> outPossible(maxTotal + 1, 0.0);
    for (std::size_t m = 0; m <= maxTotal; ++m) {
        outWeight[m] = counterUsable ? (logOut[m] == kMinusInfinity ? 0.0 : std::exp(logOut[m] - topLog)) : 1.0;
        outPossible[m] = counterUsable ? (logOut[m] == kMinusInfinity ? 0.0 : 1.0) : 1.0;
    }

    double totalZ = 0;
    for (std::size_t e = 0; e < exactGroups.size(); ++e) {
        Group& g = sol.groups[exactGroups[e]];
        std::vector<double> others{1.0};
        std::vector<double> othersPossible{1.0};
        for (std::size_t o = 0; o < exactGroups.size(); ++o) {
            if (o == e) continue;
            others = Convolve(others, scaled[o]);
            othersPossible = Convolve(othersPossible, possible[o]);
        }
        const std::size_t n = g.squares.size();
        std::vector<double> rest(n + 1, 0.0);
        g.feasible.assign(n + 1, false);
        for (std::size_t k = 0; k <= n; ++k) {
            bool can = false;
            for (std::size_t j = 0; j < others.size(); ++j) {
                rest[k] += others[j] * outWeight[k + j];
                if (othersPossible[j] > 0 && outPossible[k + j] > 0) can = true;
            }
            g.feasible[k] = g.count[k] > 0 && can;
        }
        // Without any feasible count (counter out of reach): counts alone.
        if (std::none_of(g.feasible.begin(), g.feasible.end(), [](bool b) { return b; }))
            for (std::size_t k = 0; k <= n; ++k) g.feasible[k] = g.count[k] > 0;
        const double top = *std::max_element(g.count.begin(), g.count.end());
        double z = 0;
        for (std::size_t k = 0; k <= n; ++k) z += g.count[k] / top * rest[k];
        if (z <= 0) {
            std::fill(rest.begin(), rest.end(), 1.0);
            for (std::size_t k = 0; k <= n; ++k) z += g.count[k] / top;
        }
        if (z <= 0) {
            p.consistent = false;
            g.exact = false;
            EstimateGroup(cs, g);
            continue;
        }
        totalZ = z;
        g.probability.assign(n, 0.0);
        g.expected = 0;
        for (std::size_t k = 0; k <= n; ++k) g.expected += static_cast<double>(k) * g.count[k] / top * rest[k] / z;
        for (std::size_t v = 0; v < n; ++v) {
            double pm = 0;
            bool always = true;
            bool never = true;
            for (std::size_t k = 0; k <= n; ++k) {
                const double mc = g.mineCount[v * (n + 1) + k];
                pm += mc / top * rest[k];
                if (!g.feasible[k]) continue;
                if (mc != 0) never = false;
                if (mc != g.count[k]) always = false;
            }
            g.probability[v] = pm / z;
            const int s = g.squares[v];
            if (never || always) {
                Decide(p, s, never ? kSafe : kMine, false);
                sol.certainFound = true;
            }
        }
    }
    for (Group& g : sol.groups)
        if (!g.exact) {
            g.probability = g.local;
            g.expected = g.fixedMines;
        }

    if (counterUsable && p.consistent) {
        std::vector<double> all{1.0};
        for (const auto& sc : scaled) all = Convolve(all, sc);
        double sum = 0;
        for (std::size_t m = 0; m < all.size(); ++m) sum += all[m] * outWeight[m];
        sol.logWeight = sum > 0 ? std::log(sum) + logTops + topLog : kMinusInfinity;
    }

    // The outside squares.
    if (outside > 0) {
        std::vector<double> all{1.0};
        std::vector<double> allPossible{1.0};
        for (std::size_t o = 0; o < scaled.size(); ++o) {
            all = Convolve(all, scaled[o]);
            allPossible = Convolve(allPossible, possible[o]);
        }
        double z = 0;
        double expected = 0;
        double topLeft = 0;
        double other = 0;
        bool allSafe = true;
        bool allMines = true;
        for (std::size_t m = 0; m < all.size(); ++m) {
            const int k = mines - static_cast<int>(m);
            const double w = all[m] * outWeight[m];
            if (allPossible[m] > 0 && outPossible[m] > 0 && k >= 0 && k <= outside) {
                if (k != 0) allSafe = false;
                if (k != outside) allMines = false;
            }
            if (w == 0) continue;
            const double share = static_cast<double>(k) / outside;
            z += w;
            expected += w * k;
            if (topLeftOutside) {
                topLeft += w * 2 * share / (1 + share);
                other += w * share * (1 + (outside > 1 ? (k - 1.0) / (outside - 1.0) : 0.0)) / (1 + share);
            }
        }
        if (z > 0 && counterUsable) {
            sol.outsideMines = expected / z;
            sol.outsideProbability = sol.outsideMines / outside;
            if (topLeftOutside) {
                sol.outsideTopLeft = topLeft / z;
                sol.outsideProbability = other / z;
            }
            if (allSafe || allMines) {
                for (int s : sol.outside) Decide(p, s, allSafe ? kSafe : kMine, false);
                sol.certainFound = true;
            }
        } else {
            // The counter gives nothing: the mines the groups do not hold,
            // at the very least none, spread evenly.
            double inGroups = 0;
            for (const Group& g : sol.groups) inGroups += g.expected;
            sol.outsideMines = std::clamp(p.minesLeft - inGroups, 0.0, static_cast<double>(outside));
            sol.outsideProbability = sol.outsideMines / outside;
        }
    }
    (void)totalZ;
    return sol;
}

// Stages 1 and 2a to their fixed point; answers whether single numbers
// alone decided some square.
void Deduce(Position& p)
{
    SingleNumbers(p, true);
    while (PairRule(p)) SingleNumbers(p, false);
}

// Every undecided square's mine probability, after a solve.
std::vector<double> Probabilities(const Position& p, const Solution& sol)
{
    std::vector<double> prob(static_cast<std::size_t>(p.size), -1.0);
    for (int i = 0; i < p.size; ++i) {
        const std::int8_t st = p.state[static_cast<std::size_t>(i)];
        if (st == kSafe) prob[static_cast<std::size_t>(i)] = 0.0;
        if (st == kMine && p.squares[static_cast<std::size_t>(i)] == MSI_BLANK) prob[static_cast<std::size_t>(i)] = 1.0;
    }
    for (const Group& g : sol.groups)
        for (std::size_t v = 0; v < g.squares.size(); ++v) {
            const int s = g.squares[v];
            if (p.state[static_cast<std::size_t>(s)] == kUnknown) prob[static_cast<std::size_t>(s)] = g.probability[v];
        }
    for (int s : sol.outside)
        if (p.state[static_cast<std::size_t>(s)] == kUnknown)
            prob[static_cast<std::size_t>(s)] =
                s == 0 && sol.outsideTopLeft >= 0 ? sol.outsideTopLeft : sol.outsideProbability;
    return prob;
}

// ---- the endgame search ----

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
    std::vector<int> squares;          // undecided squares (board indices)
    std::vector<std::uint64_t> layout; // mines, one bit per undecided square
    std::vector<double> weight;
    std::vector<std::vector<int>> observation; // [square][layout]: what uncovering shows; -1 a mine
    std::int64_t budget = 0;
    std::int64_t nodes = 0;
    bool aborted = false;

    // Best chance of winning from the layouts in s, and the square for it.
    double Value(const LayoutSet& s, int* bestSquare)
    {
        if (aborted) return 0;
        int members = 0;
        double total = 0;
        for (std::size_t l = 0; l < layout.size(); ++l)
            if (Has(s, l)) {
                ++members;
                total += weight[l];
            }
        if (members <= 1) return 1.0;
        if (bestSquare == nullptr) {
            const auto it = memo_.find(s);
            if (it != memo_.end()) return it->second;
        }
        // Safest squares first, so that the bound cuts more.
        std::vector<std::pair<double, int>> order;
        for (std::size_t v = 0; v < squares.size(); ++v) {
            double mine = 0;
            for (std::size_t l = 0; l < layout.size(); ++l)
                if (Has(s, l) && ((layout[l] >> v) & 1u) != 0) mine += weight[l];
            if (mine >= total) continue;
            order.emplace_back(mine, static_cast<int>(v));
        }
        std::sort(order.begin(), order.end());
        double best = -1;
        for (const auto& [mine, v] : order) {
            const double bound = (total - mine) / total;
            if (bound <= best + 1e-12) break;
            // The work is counted in arrangements looked at.
            nodes += static_cast<std::int64_t>(layout.size());
            if (nodes > budget) {
                aborted = true;
                return 0;
            }
            std::vector<std::pair<int, LayoutSet>> parts;
            for (std::size_t l = 0; l < layout.size(); ++l) {
                if (!Has(s, l)) continue;
                const int o = observation[static_cast<std::size_t>(v)][l];
                if (o < 0) continue;
                auto part = std::find_if(parts.begin(), parts.end(), [o](const auto& q) { return q.first == o; });
                if (part == parts.end()) {
                    parts.emplace_back(o, LayoutSet{});
                    part = parts.end() - 1;
                }
                part->second[l / 64] |= std::uint64_t{1} << (l % 64);
            }
            // A safe square that shows nothing new only wastes a click.
            if (mine == 0 && parts.size() == 1) continue;
            double value = 0;
            for (const auto& part : parts) {
                double w = 0;
                for (std::size_t l = 0; l < layout.size(); ++l)
                    if (Has(part.second, l)) w += weight[l];
                value += w / total * Value(part.second, nullptr);
                if (aborted) return 0;
            }
            if (value > best) {
                best = value;
                if (bestSquare != nullptr) *bestSquare = squares[static_cast<std::size_t>(v)];
            }
            // A safe square that tells something is never worse than any other move.
            if (mine == 0) break;
        }
        if (best < 0) best = 0;
        memo_.emplace(s, best);
        return best;
    }

private:
    static bool Has(const LayoutSet& s, std::size_t l) { return ((s[l / 64] >> (l % 64)) & 1u) != 0; }
    std::unordered_map<LayoutSet, double, LayoutSetHash> memo_;
};

// Sets up the search on a deduced position: enumerates the arrangements of
// all undecided squares with the counter. False when there are too many.
bool PrepareEndgame(const Position& p, const StrongSettings& settings, EndgameSearch& search)
{
    for (int i = 0; i < p.size; ++i)
        if (p.state[static_cast<std::size_t>(i)] == kUnknown) search.squares.push_back(i);
    const int n = static_cast<int>(search.squares.size());
    if (n == 0 || n > std::min(settings.endgameMaxSquares, 64) || p.minesLeft > n) return false;
    // Search order: the squares next to numbers first, in board order.
    std::vector<int> local(static_cast<std::size_t>(p.size), -1);
    for (int v = 0; v < n; ++v) local[static_cast<std::size_t>(search.squares[static_cast<std::size_t>(v)])] = v;
    std::int64_t nodes = 0;
    Enumerator e(n, nodes, settings.endgameBudget / 4);
    for (const Constraint& c : Constraints(p)) {
        std::vector<int> vars;
        for (int s : c.squares) vars.push_back(local[static_cast<std::size_t>(s)]);
        e.AddConstraint(vars, c.need);
    }
    std::vector<int> all(static_cast<std::size_t>(n));
    std::iota(all.begin(), all.end(), 0);
    e.AddConstraint(all, p.minesLeft);
    const int limit = std::min(settings.endgameMaxArrangements, kMaxEndgameLayouts);
    const bool topLeft = p.priorActive && local[0] >= 0;
    const bool finished = e.Run([&](const std::vector<std::uint8_t>& values, int) {
        if (static_cast<int>(search.layout.size()) >= limit) {
            e.Abort();
            return;
        }
        std::uint64_t bits = 0;
        for (int v = 0; v < n; ++v)
            if (values[static_cast<std::size_t>(v)] != 0) bits |= std::uint64_t{1} << v;
        search.layout.push_back(bits);
        search.weight.push_back(topLeft && values[static_cast<std::size_t>(local[0])] != 0 ? 2.0 : 1.0);
    });
    if (!finished || search.layout.empty()) return false;

    // What uncovering each square shows in each arrangement: its number,
    // and when that is 0, the squares the game opens around it.
    std::vector<std::uint64_t> around(static_cast<std::size_t>(n), 0);
    std::vector<int> knownMines(static_cast<std::size_t>(n), 0);
    for (int v = 0; v < n; ++v)
        p.ForNeighbours(search.squares[static_cast<std::size_t>(v)], [&](int s) {
            if (local[static_cast<std::size_t>(s)] >= 0)
                around[static_cast<std::size_t>(v)] |= std::uint64_t{1} << local[static_cast<std::size_t>(s)];
            else if (p.state[static_cast<std::size_t>(s)] == kMine)
                ++knownMines[static_cast<std::size_t>(v)];
        });
    search.observation.assign(static_cast<std::size_t>(n), std::vector<int>(search.layout.size(), -1));
    for (int v = 0; v < n; ++v) {
        std::unordered_map<std::string, int> ids;
        for (std::size_t l = 0; l < search.layout.size(); ++l) {
            const std::uint64_t mines = search.layout[l];
            if (((mines >> v) & 1u) != 0) continue;
            std::string key;
            std::uint64_t shown = std::uint64_t{1} << v;
            std::vector<int> queue{v};
            for (std::size_t q = 0; q < queue.size(); ++q) {
                const int u = queue[q];
                const int number = std::popcount(mines & around[static_cast<std::size_t>(u)]) +
                                   knownMines[static_cast<std::size_t>(u)];
                key.push_back(static_cast<char>(u));
                key.push_back(static_cast<char>(number));
                if (number != 0) continue;
                for (int w = 0; w < n; ++w)
                    if (((around[static_cast<std::size_t>(u)] >> w) & 1u) != 0 && ((shown >> w) & 1u) == 0) {
                        shown |= std::uint64_t{1} << w;
                        queue.push_back(w);
                    }
            }
            const auto [it, added] = ids.emplace(key, static_cast<int>(ids.size()));
            (void)added;
            search.observation[static_cast<std::size_t>(v)][l] = it->second;
        }
    }
    search.budget = settings.endgameBudget;
    return true;
}

LayoutSet AllLayouts(std::size_t count)
{
    LayoutSet s{};
    for (std::size_t l = 0; l < count; ++l) s[l / 64] |= std::uint64_t{1} << (l % 64);
    return s;
}

// The chance that uncovering square i opens an area (a 0), given it is
// safe, with its neighbours taken as independent.
double OpeningChance(const Position& p, const std::vector<double>& prob, int i)
{
    double chance = 1.0;
    p.ForNeighbours(i, [&](int n) {
        const std::int8_t st = p.state[static_cast<std::size_t>(n)];
        if (st == kMine) chance = 0;
        if (st == kUnknown) chance *= 1.0 - prob[static_cast<std::size_t>(n)];
    });
    return chance;
}

// The chance that uncovering square c, when it is safe, shows a number
// that decides some other square (an opening always does), from the
// layouts of each number it can show; negative when that cannot be worked
// out exactly within the budget.
double ProgressChance(const StrongBoard& board, const Position& p, int c, std::int64_t budget)
{
    int known = 0;
    int undecided = 0;
    p.ForNeighbours(c, [&](int n) {
        if (p.state[static_cast<std::size_t>(n)] == kMine) ++known;
        if (p.state[static_cast<std::size_t>(n)] == kUnknown) ++undecided;
    });
    std::vector<double> logWeight;
    std::vector<bool> progress;
    StrongBoard shown = board;
    for (int v = known; v <= known + undecided; ++v) {
        shown.squares[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(v);
        Position q = MakePosition(shown);
        q.priorActive = p.priorActive && q.state[0] == kUnknown;
        Deduce(q);
        if (!q.consistent) continue;
        const Solution sol = Solve(q, budget);
        if (!q.consistent || sol.logWeight == kMinusInfinity) continue;
        if (std::isnan(sol.logWeight)) return -1;
        bool any = false;
        for (int i = 0; i < q.size && !any; ++i)
            any = q.squares[static_cast<std::size_t>(i)] == MSI_BLANK && q.state[static_cast<std::size_t>(i)] == kSafe;
        logWeight.push_back(sol.logWeight);
        progress.push_back(any);
    }
    if (logWeight.empty()) return -1;
    const double top = *std::max_element(logWeight.begin(), logWeight.end());
    double total = 0;
    double good = 0;
    for (std::size_t i = 0; i < logWeight.size(); ++i) {
        const double w = std::exp(logWeight[i] - top);
        total += w;
        if (progress[i]) good += w;
    }
    return good / total;
}

int UndecidedNeighbours(const Position& p, int i)
{
    int count = 0;
    p.ForNeighbours(i, [&](int n) {
        if (p.state[static_cast<std::size_t>(n)] == kUnknown) ++count;
    });
    return count;
}

// The local estimate of the simplest guesses: a square's highest share of
// missing mines among its numbers, else the mines left over the covered squares.
double LocalEstimate(const Position& p, int i, double density)
{
    double best = -1;
    p.ForNeighbours(i, [&](int n) {
        if (!p.IsNumber(n)) return;
        int need = 0;
        int unknown = 0;
        p.Needs(n, need, unknown);
        if (unknown > 0) best = std::max(best, static_cast<double>(need) / unknown);
    });
    return best >= 0 ? best : density;
}

std::string Plural(std::size_t n)
{
    return n == 1 ? "" : "s";
}

} // namespace

StrongEngine::StrongEngine(StrongSettings settings) : settings_(settings) {}

StrongAnalysis StrongEngine::Analyse(const StrongBoard& board)
{
    Position p = MakePosition(board);
    p.priorActive = settings_.relocationPrior && p.size > 0 && p.state[0] == kUnknown && firstClick_ != 0;
    Deduce(p);
    const Solution sol = Solve(p, settings_.enumerationBudget);
    StrongAnalysis a;
    a.consistent = p.consistent;
    a.exact = sol.exact;
    a.mine = Probabilities(p, sol);
    a.certain.assign(static_cast<std::size_t>(p.size), 0);
    a.bySingleNumbers.assign(static_cast<std::size_t>(p.size), false);
    for (int i = 0; i < p.size; ++i) {
        if (p.squares[static_cast<std::size_t>(i)] != MSI_BLANK) continue;
        const std::int8_t st = p.state[static_cast<std::size_t>(i)];
        if (st == kSafe) a.certain[static_cast<std::size_t>(i)] = 1;
        if (st == kMine) a.certain[static_cast<std::size_t>(i)] = 2;
        a.bySingleNumbers[static_cast<std::size_t>(i)] = p.single[static_cast<std::size_t>(i)];
    }
    for (const Group& g : sol.groups) a.groups.push_back(StrongAnalysis::Group{g.squares, g.expected, g.exact});
    a.outsideCount = static_cast<int>(sol.outside.size());
    a.outsideMines = sol.outsideMines;
    return a;
}

StrongEngine::EndgameChoice StrongEngine::SolveEndgame(const StrongBoard& board)
{
    Position p = MakePosition(board);
    p.priorActive = settings_.relocationPrior && p.size > 0 && p.state[0] == kUnknown && firstClick_ != 0;
    Deduce(p);
    EndgameChoice choice;
    EndgameSearch search;
    if (!PrepareEndgame(p, settings_, search)) return choice;
    int best = -1;
    const double value = search.Value(AllLayouts(search.layout.size()), &best);
    if (search.aborted || best < 0) return choice;
    choice.square = best;
    choice.winProbability = value;
    choice.arrangements = static_cast<std::int64_t>(search.layout.size());
    return choice;
}

StrongTurn StrongEngine::Decide(const StrongBoard& board, bool trace)
{
    StrongTurn turn;
    const auto note = [&](const std::string& line) {
        if (trace) turn.trace.push_back(line);
    };
    Position p = MakePosition(board);
    if (p.size == 0) return turn;
    const auto move = [&](int i, bool mark) {
        turn.moves.push_back(
            StrongMove{static_cast<std::uint8_t>(i % p.width), static_cast<std::uint8_t>(i / p.width), mark});
    };
    const bool allCovered =
        std::all_of(p.squares.begin(), p.squares.end(), [](std::uint8_t s) { return s == MSI_BLANK; });
    const bool tieBreaks = settings_.level >= StrongSettings::Level::TieBreaks;
    if (allCovered) {
        // The first uncover is never a mine: a corner has the best chance
        // of a 0, so of an opening. Not the top-left one, where the game
        // moves a mine that lay under the first uncover.
        const int first = tieBreaks ? p.size - 1 : 0;
        firstClick_ = first;
        note(FormatLine("First move: %u, %u, a corner (the first square uncovered is never a mine)",
                        {first % p.width, first / p.width}));
        move(first, false);
        turn.kind = StrongKind::Guess;
        return turn;
    }
    p.priorActive = settings_.relocationPrior && p.state[0] == kUnknown && firstClick_ != 0;
    if (std::none_of(p.state.begin(), p.state.end(), [](std::int8_t s) { return s == kUnknown; })) {
        note("No covered square to play.");
        return turn;
    }

    // Certain moves of one stage: the safe squares, and the mines when flagging.
    const auto certainMoves = [&](bool singleOnly) {
        for (int i = 0; i < p.size; ++i) {
            if (p.squares[static_cast<std::size_t>(i)] != MSI_BLANK) continue;
            if (singleOnly && !p.single[static_cast<std::size_t>(i)]) continue;
            const std::int8_t st = p.state[static_cast<std::size_t>(i)];
            if (st == kSafe) move(i, false);
        }
        if (turn.moves.empty() || !settings_.flagMines) return;
        for (int i = 0; i < p.size; ++i) {
            if (p.squares[static_cast<std::size_t>(i)] != MSI_BLANK) continue;
            if (singleOnly && !p.single[static_cast<std::size_t>(i)]) continue;
            if (p.state[static_cast<std::size_t>(i)] == kMine) move(i, true);
        }
    };
    const auto found = [&](const char* what) {
        note(FormatLine("     ... found %u certain move%s (%s), placed %s in queue",
                        {turn.moves.size(), Plural(turn.moves.size()), what, turn.moves.size() == 1 ? "it" : "them"}));
    };

    note("Looking for certain moves from single numbers ...");
    SingleNumbers(p, true);
    certainMoves(true);
    if (!turn.moves.empty()) {
        found("single numbers");
        turn.kind = StrongKind::SingleNumber;
        return turn;
    }
    note("     ... none. Looking for certain moves from pairs of numbers and the whole frontier ...");
    while (PairRule(p)) SingleNumbers(p, false);
    const Solution sol = Solve(p, settings_.enumerationBudget);
    certainMoves(false);
    if (!turn.moves.empty()) {
        found("several numbers");
        turn.kind = StrongKind::Deduction;
        return turn;
    }
    if (!p.consistent) note("     ... the numbers contradict each other: the board may be misread.");
    note(FormatLine("     ... none. Guessing on probability: %u group%s%s, %u square%s off the frontier",
                    {sol.groups.size(), Plural(sol.groups.size()), sol.exact ? "" : " (some estimated)",
                     sol.outside.size(), Plural(sol.outside.size())}));

    // The guess.
    const std::vector<double> prob = Probabilities(p, sol);
    std::vector<int> undecided;
    for (int i = 0; i < p.size; ++i)
        if (p.state[static_cast<std::size_t>(i)] == kUnknown) undecided.push_back(i);
    if (undecided.empty()) {
        note("     ... no undecided square left.");
        return turn;
    }
    int chosen = undecided.front();
    double chosenProbability = prob[static_cast<std::size_t>(chosen)];
    if (settings_.level == StrongSettings::Level::CertainOnly) {
        const double density = static_cast<double>(p.minesLeft) / static_cast<double>(undecided.size());
        double best = 2;
        for (int i : undecided) {
            const double e = LocalEstimate(p, i, density);
            if (e < best) {
                best = e;
                chosen = i;
            }
        }
        chosenProbability = best;
    } else {
        double lowest = 2;
        for (int i : undecided) lowest = std::min(lowest, prob[static_cast<std::size_t>(i)]);
        if (!tieBreaks) {
            for (int i : undecided)
                if (prob[static_cast<std::size_t>(i)] <= lowest + 1e-9) {
                    chosen = i;
                    break;
                }
        } else {
            // The candidates: the safest squares, and those nearly as safe,
            // ordered by safety, then the likelier opening, then the fewer
            // undecided neighbours (corners, then edges).
            struct Candidate {
                int square;
                double p;
                double opening;
                int neighbours;
            };
            // The squares off the frontier all share one probability (but
            // the top-left one): only the two best of them stand, so that
            // they leave room for the frontier's squares.
            std::vector<bool> frontier(static_cast<std::size_t>(p.size), false);
            for (const Group& g : sol.groups)
                for (int sq : g.squares) frontier[static_cast<std::size_t>(sq)] = true;
            std::vector<Candidate> candidates;
            std::vector<Candidate> outside;
            for (int i : undecided) {
                const double pi = prob[static_cast<std::size_t>(i)];
                if (pi > lowest + settings_.guessTolerance) continue;
                const Candidate c{i, pi, OpeningChance(p, prob, i), UndecidedNeighbours(p, i)};
                (frontier[static_cast<std::size_t>(i)] ? candidates : outside).push_back(c);
            }
            const auto better = [](const Candidate& a, const Candidate& b) {
                if (std::abs(a.p - b.p) > 1e-9) return a.p < b.p;
                if (std::abs(a.opening - b.opening) > 1e-12) return a.opening > b.opening;
                return a.neighbours < b.neighbours;
            };
            std::stable_sort(outside.begin(), outside.end(), better);
            if (outside.size() > 2) outside.resize(2);
            candidates.insert(candidates.end(), outside.begin(), outside.end());
            std::stable_sort(candidates.begin(), candidates.end(), better);
            chosen = candidates.front().square;
            // Among the first few: the best chance of surviving this guess
            // and not needing another soon, that is, of the guess showing
            // a number that decides something; a guess without progress is
            // taken to cost another guess as risky as this one.
            const std::size_t looked = std::min<std::size_t>(candidates.size(), settings_.progressCandidates);
            double bestScore = -1;
            for (std::size_t k = 0; k < looked; ++k) {
                const double progress = ProgressChance(board, p, candidates[k].square, settings_.enumerationBudget / 8);
                if (progress < 0) {
                    chosen = candidates.front().square;
                    break;
                }
                const double score = (1 - candidates[k].p) * (1 - lowest * (1 - progress));
                if (score > bestScore + 1e-12) {
                    bestScore = score;
                    chosen = candidates[k].square;
                }
            }
        }
        chosenProbability = prob[static_cast<std::size_t>(chosen)];
    }
    if (settings_.level >= StrongSettings::Level::Endgame) {
        EndgameSearch search;
        if (PrepareEndgame(p, settings_, search)) {
            int best = -1;
            const double value = search.Value(AllLayouts(search.layout.size()), &best);
            if (!search.aborted && best >= 0) {
                note(FormatLine("     ... endgame search over %u arrangements: %u, %u wins with probability %g",
                                {search.layout.size(), best % p.width, best / p.width, value}));
                chosen = best;
                chosenProbability = prob[static_cast<std::size_t>(best)];
            } else {
                note("     ... endgame search over its budget: the guess on probability stands");
            }
        }
    }
    note(FormatLine("     ... Added move: %u, %u for uncovering to queue (probability of %g)",
                    {chosen % p.width, chosen / p.width, chosenProbability}));
    move(chosen, false);
    turn.kind = StrongKind::Guess;
    return turn;
}
