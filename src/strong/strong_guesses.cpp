// SPDX-License-Identifier: MIT
// Guesses: candidates, their tie-breaks and the one step of look-ahead.
#include "strong/strong_guesses.h"

#include <algorithm>
#include <cmath>

#include "core/codes.h"

namespace strong {
namespace {

// The chance that uncovering square i opens an area (a 0), given it is
// safe, with its neighbours taken as independent.
double OpeningChance(const Position& p, const IndexVector<double>& prob, int i)
{
    double chance = 1.0;
    p.ForNeighbours(i, [&](int n) {
        const std::int8_t st = p.state[n];
        if (st == kMine) chance = 0;
        if (st == kUnknown) chance *= 1.0 - prob[n];
    });
    return chance;
}

// What uncovering square c would bring, when it is safe, from the layouts
// of each number it can show: the chance that the number decides some other
// square (an opening always does), the expected count of squares it makes
// certainly safe (with countSafe; without, each number counts 0 or 1), and
// whether only one number fits (a dead square: it tells nothing). Not
// exact (exact false) when a solve passes the budget.
struct Progress {
    bool exact = false;
    double chance = 0;
    double expectedSafe = 0;
    bool dead = false;
};

Progress ProgressOf(const StrongBoard& board, const Position& p, int c, std::int64_t budget, bool countSafe)
{
    int known = 0;
    int undecided = 0;
    p.ForNeighbours(c, [&](int n) {
        if (p.state[n] == kMine) ++known;
        if (p.state[n] == kUnknown) ++undecided;
    });
    struct Outcome {
        double logWeight;
        bool progress;
        int safe;
    };
    std::vector<Outcome> outcomes;
    StrongBoard shown = board;
    for (int v = known; v <= known + undecided; ++v) {
        shown.squares[c] = static_cast<std::uint8_t>(v);
        Position q = MakePosition(shown);
        q.priorActive = p.priorActive && q.state[0] != kNotCovered;
        q.firstClick = p.firstClick;
        Deduce(q);
        if (!q.consistent) continue;
        const Solution sol = Solve(q, budget);
        if (!q.consistent || sol.logWeight == kMinusInfinity) continue;
        if (std::isnan(sol.logWeight)) return Progress{};
        int safe = 0;
        // Without countSafe the first safe square is enough.
        for (int i = 0; i < q.size && (countSafe || safe == 0); ++i)
            if (q.squares[i] == MSI_BLANK && q.state[i] == kSafe) ++safe;
        outcomes.push_back(Outcome{sol.logWeight, safe > 0, safe});
    }
    if (outcomes.empty()) return Progress{};
    double top = kMinusInfinity;
    for (const Outcome& o : outcomes) top = std::max(top, o.logWeight);
    double total = 0;
    double good = 0;
    double safe = 0;
    for (const Outcome& o : outcomes) {
        const double w = std::exp(o.logWeight - top);
        total += w;
        if (o.progress) good += w;
        safe += w * o.safe;
    }
    return Progress{true, good / total, safe / total, outcomes.size() == 1};
}

int UndecidedNeighbours(const Position& p, int i)
{
    int count = 0;
    p.ForNeighbours(i, [&](int n) {
        if (p.state[n] == kUnknown) ++count;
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

// The simplest guess: the lowest local estimate.
Guess LocalGuess(const Position& p, const std::vector<int>& undecided)
{
    const double density = static_cast<double>(p.minesLeft) / static_cast<double>(undecided.size());
    Guess guess{undecided.front(), 2};
    for (int i : undecided) {
        const double e = LocalEstimate(p, i, density);
        if (e < guess.probability) {
            guess.probability = e;
            guess.square = i;
        }
    }
    return guess;
}

struct Candidate {
    int square;
    double p;
    double opening;
    int neighbours;
};

// The candidates: the safest squares, and those nearly as safe, ordered by
// safety, then the likelier opening, then the fewer undecided neighbours
// (corners, then edges). The squares off the frontier all share one
// probability (but the top-left one): only the two best of them stand, so
// that they leave room for the frontier's squares.
std::vector<Candidate> Candidates(const Position& p, const Solution& sol, const IndexVector<double>& prob,
                                  const std::vector<int>& undecided, double lowest, double tolerance)
{
    IndexVector<bool> frontier(p.size, false);
    for (const Group& g : sol.groups)
        for (int sq : g.squares) frontier[sq] = true;
    std::vector<Candidate> candidates;
    std::vector<Candidate> outside;
    for (int i : undecided) {
        const double pi = prob[i];
        if (pi > lowest + tolerance) continue;
        const Candidate c{i, pi, OpeningChance(p, prob, i), UndecidedNeighbours(p, i)};
        (frontier[i] ? candidates : outside).push_back(c);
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
    return candidates;
}

// Among the first few candidates: the best chance of surviving this guess
// and not needing another soon, that is, of the guess showing a number
// that decides something; a guess without progress is taken to cost
// another guess as risky as this one. With avoidDeadSquares, dead squares
// do not count among the few and are chosen only when every candidate
// looked at is dead.
int LookAhead(const StrongBoard& board, const Position& p, const std::vector<Candidate>& candidates, double lowest,
              const StrongSettings& settings)
{
    const std::size_t wanted = static_cast<std::size_t>(std::max(settings.progressCandidates, 0));
    const std::size_t limit = std::min(candidates.size(), settings.avoidDeadSquares ? 2 * wanted : wanted);
    int chosen = candidates.front().square;
    int chosenDead = chosen;
    double bestScore = -1;
    double bestDeadScore = -1;
    std::size_t live = 0;
    const double cost = std::min(1.0, settings.noProgressFactor * lowest);
    for (std::size_t k = 0; k < limit && live < wanted; ++k) {
        const Progress progress =
            ProgressOf(board, p, candidates[k].square, settings.enumerationBudget / 8, settings.progressWeight != 0);
        if (!progress.exact) return candidates.front().square;
        const double score = (1 - candidates[k].p) *
                             (1 - cost * (1 - progress.chance) + settings.progressWeight * progress.expectedSafe);
        if (settings.avoidDeadSquares && progress.dead) {
            if (score > bestDeadScore + 1e-12) {
                bestDeadScore = score;
                chosenDead = candidates[k].square;
            }
            continue;
        }
        ++live;
        if (score > bestScore + 1e-12) {
            bestScore = score;
            chosen = candidates[k].square;
        }
    }
    return live > 0 || !settings.avoidDeadSquares ? chosen : chosenDead;
}

} // namespace

Guess ChooseGuess(const StrongBoard& board, const Position& p, const Solution& sol, const IndexVector<double>& prob,
                  const std::vector<int>& undecided, const StrongSettings& settings)
{
    if (settings.level == StrongSettings::Level::CertainOnly) return LocalGuess(p, undecided);
    double lowest = 2;
    for (int i : undecided) lowest = std::min(lowest, prob[i]);
    int chosen = undecided.front();
    if (settings.level < StrongSettings::Level::TieBreaks) {
        for (int i : undecided)
            if (prob[i] <= lowest + 1e-9) {
                chosen = i;
                break;
            }
    } else {
        const std::vector<Candidate> candidates = Candidates(p, sol, prob, undecided, lowest, settings.guessTolerance);
        // A snapshot that no layout fits can leave probabilities that do not
        // compare (none at or below the lowest): the first undecided square
        // is guessed then.
        if (!candidates.empty()) chosen = LookAhead(board, p, candidates, lowest, settings);
    }
    return Guess{chosen, prob[chosen]};
}

} // namespace strong
