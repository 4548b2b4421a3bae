// SPDX-License-Identifier: MIT
// The endgame search and its set-up.
#include "strong/strong_endgame.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <string>

#include "strong/strong_enumeration.h"

namespace strong {

// Weights are not normalised, so callers divide by the weight of the set they started from.
double EndgameSearch::WeightOf(const LayoutSet& s) const
{
    double w = 0;
    for (std::size_t l = 0; l < layout.size(); ++l)
        if (Has(s, l)) w += weight[l];
    return w;
}

std::vector<std::pair<double, int>> EndgameSearch::Order(const LayoutSet& s, double total) const
{
    std::vector<std::pair<double, int>> order;
    for (int v = 0; v < squares.size(); ++v) {
        double mine = 0;
        for (std::size_t l = 0; l < layout.size(); ++l)
            if (Has(s, l) && ((layout[l] >> v) & 1u) != 0) mine += weight[l];
        // A square that is a mine in every layout of s can never be uncovered, so it is no
        // candidate. The pairs sort by mine weight, ties by the lower local index.
        if (mine >= total) continue;
        order.emplace_back(mine, v);
    }
    std::sort(order.begin(), order.end());
    return order;
}

std::vector<std::pair<int, LayoutSet>> EndgameSearch::Split(const LayoutSet& s, int v) const
{
    std::vector<std::pair<int, LayoutSet>> parts;
    for (std::size_t l = 0; l < layout.size(); ++l) {
        if (!Has(s, l)) continue;
        const int o = observation[v][l];
        // Layouts where v is a mine end the game, so they join no part; the parts together weigh
        // total minus the mine weight of v.
        if (o < 0) continue;
        auto part = std::find_if(parts.begin(), parts.end(), [o](const auto& q) { return q.first == o; });
        if (part == parts.end()) {
            parts.emplace_back(o, LayoutSet{});
            // The insertion may move the vector's storage, so the iterator is taken again.
            part = parts.end() - 1;
        }
        part->second[l / 64] |= std::uint64_t{1} << (l % 64);
    }
    return parts;
}

// Recurses over what each click can show. With at most one layout left the win is certain, and
// bestSquare is then left unwritten. Once aborted is set, the returned 0 is no estimate, so check
// the flag before using the result.
double EndgameSearch::Value(const LayoutSet& s, int* bestSquare)
{
    if (aborted) return 0;
    int members = 0;
    for (std::size_t l = 0; l < layout.size() && members <= 1; ++l)
        if (Has(s, l)) ++members;
    if (members <= 1) return 1.0;
    const double total = WeightOf(s);
    // The memo keeps values but no squares, so a call that wants the square searches this level
    // again.
    if (bestSquare == nullptr) {
        const auto it = memo_.find(s);
        if (it != memo_.end()) return it->second;
    }
    // Safest squares first, so that the bound cuts more.
    double best = -1;
    for (const auto& [mine, v] : Order(s, total)) {
        const double bound = (total - mine) / total;
        // Even perfect play after the click loses the layouts where v is a mine. With total 4,
        // mine 1 and best 0.75, the bound is 0.75 and the loop ends; later squares have equal or
        // lower bounds.
        if (bound <= best + 1e-12) break;
        // The work is counted in arrangements looked at.
        nodes += static_cast<std::int64_t>(layout.size());
        if (nodes > budget) {
            aborted = true;
            return 0;
        }
        // With mine 0 and a single part, that part is s itself, so recursing into it would never
        // get smaller.
        const std::vector<std::pair<int, LayoutSet>> parts = Split(s, v);
        // A safe square that shows nothing new only wastes a click.
        if (mine == 0 && parts.size() == 1) continue;
        double value = 0;
        for (const auto& part : parts) {
            // Lost layouts add nothing: with total 4 and two single-layout parts weighing 2 and 1,
            // the value is 2/4 + 1/4 = 0.75.
            value += WeightOf(part.second) / total * Value(part.second, nullptr);
            if (aborted) return 0;
        }
        if (value > best) {
            best = value;
            if (bestSquare != nullptr) *bestSquare = squares[v];
        }
        // A safe square that tells something is never worse than any other move.
        if (mine == 0) break;
    }
    if (best < 0) best = 0;
    memo_.emplace(s, best);
    return best;
}

namespace {

// The arrangements of the undecided squares with the counter, at most the
// settings' limit; false when there are more, or the budget ran out.
bool EnumerateLayouts(const Position& p, const StrongSettings& settings, const IndexVector<int>& local,
                      EndgameSearch& search)
{
    const int n = search.squares.size();
    std::int64_t nodes = 0;
    Enumerator e(n, nodes, settings.endgameBudget / 4);
    for (const Constraint& c : Constraints(p)) {
        std::vector<int> vars;
        for (int s : c.squares) vars.push_back(local[s]);
        e.AddConstraint(vars, c.need);
    }
    std::vector<int> all(static_cast<std::size_t>(n));
    std::iota(all.begin(), all.end(), 0);
    e.AddConstraint(all, p.minesLeft);
    // A LayoutSet has only kMaxEndgameLayouts bits, so a larger setting must not get through.
    const int limit = std::min(settings.endgameMaxArrangements, kMaxEndgameLayouts);
    const Run run = RunOf(p);
    const bool finished = e.Run([&](const Enumerator::Values& values, int) {
        // Exactly limit layouts are accepted; only one more aborts.
        if (static_cast<int>(search.layout.size()) >= limit) {
            e.Abort();
            return;
        }
        std::uint64_t bits = 0;
        for (int v = 0; v < n; ++v)
            if (values[v] != 0) bits |= std::uint64_t{1} << v;
        search.layout.push_back(bits);
        // 1 + the length of the run of mines from the top left.
        double weight = 1;
        // A square without a local index counts as part of the run. One such square, then a mine,
        // then a clear square give 1 + 1 + 1 = 3.
        for (int s : run.squares) {
            if (local[s] >= 0 && values[local[s]] == 0) break;
            weight += 1;
        }
        search.weight.push_back(weight);
    });
    return finished && !search.layout.empty();
}

// What uncovering each square shows in each arrangement: its number, and
// when that is 0, the squares the game opens around it.
void Observations(const Position& p, const IndexVector<int>& local, EndgameSearch& search)
{
    const int n = search.squares.size();
    IndexVector<std::uint64_t> around(n, 0);
    IndexVector<int> knownMines(n, 0);
    for (int v = 0; v < n; ++v)
        p.ForNeighbours(search.squares[v], [&](int s) {
            if (local[s] >= 0)
                around[v] |= std::uint64_t{1} << local[s];
            else if (p.state[s] == kMine)
                ++knownMines[v];
        });
    // The -1 stays wherever the square is a mine, and Split relies on it.
    search.observation.assign(n, std::vector<int>(search.layout.size(), -1));
    for (int v = 0; v < n; ++v) {
        // Ids are numbered per square, so they compare only between layouts of the same v.
        std::unordered_map<std::string, int> ids;
        for (std::size_t l = 0; l < search.layout.size(); ++l) {
            const std::uint64_t mines = search.layout[l];
            if (((mines >> v) & 1u) != 0) continue;
            std::string key;
            std::uint64_t shown = std::uint64_t{1} << v;
            std::vector<int> queue{v};
            // The queue grows while it is walked, hence the index. Only squares with number 0
            // spread, so no mine is ever queued.
            for (std::size_t q = 0; q < queue.size(); ++q) {
                const int u = queue[q];
                const int number = std::popcount(mines & around[u]) + knownMines[u];
                // Two bytes per square, in a fixed visiting order, make equal keys mean equal
                // displays.
                key.push_back(static_cast<char>(u));
                key.push_back(static_cast<char>(number));
                if (number != 0) continue;
                for (int w = 0; w < n; ++w)
                    if (((around[u] >> w) & 1u) != 0 && ((shown >> w) & 1u) == 0) {
                        shown |= std::uint64_t{1} << w;
                        queue.push_back(w);
                    }
            }
            const auto [it, added] = ids.emplace(key, static_cast<int>(ids.size()));
            (void)added;
            search.observation[v][l] = it->second;
        }
    }
}

} // namespace

// Expects a fresh search, since squares and layouts are appended; after false it may be partly
// filled.
bool PrepareEndgame(const Position& p, const StrongSettings& settings, EndgameSearch& search)
{
    for (int i = 0; i < p.size; ++i)
        if (p.state[i] == kUnknown) search.squares.push_back(i);
    const int n = search.squares.size();
    // Each layout is one 64-bit word, which caps the squares at 64 whatever the settings say.
    if (n == 0 || n > std::min(settings.endgameMaxSquares, 64) || p.minesLeft > n) return false;
    // Search order: the squares next to numbers first, in board order.
    IndexVector<int> local(p.size, -1);
    for (int v = 0; v < n; ++v) local[search.squares[v]] = v;
    if (!EnumerateLayouts(p, settings, local, search)) return false;
    Observations(p, local, search);
    search.budget = settings.endgameBudget;
    return true;
}

// The count must not exceed kMaxEndgameLayouts. For 70, the first word is full and the second has
// its low 6 bits set.
LayoutSet AllLayouts(std::size_t count)
{
    LayoutSet s{};
    for (std::size_t l = 0; l < count; ++l) s[l / 64] |= std::uint64_t{1} << (l % 64);
    return s;
}

} // namespace strong
