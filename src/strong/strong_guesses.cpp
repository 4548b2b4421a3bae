// SPDX-License-Identifier: MIT
// Guesses: candidates, their tie-breaks, the one step of look-ahead and the
// expectimax over the best candidates (one or two steps).
#include "strong/strong_guesses.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/codes.h"
#include "strong/strong_fifty.h"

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
                                  const std::vector<int>& undecided, double lowest, double tolerance,
                                  std::size_t outsideKept = 2)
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
    if (outside.size() > outsideKept) outside.resize(outsideKept);
    candidates.insert(candidates.end(), outside.begin(), outside.end());
    std::stable_sort(candidates.begin(), candidates.end(), better);
    return candidates;
}

// The candidates' scores as a look-ahead weighed them (square, score).
using Scores = std::vector<std::pair<int, double>>;

// Among the first few candidates: the best chance of surviving this guess
// and not needing another soon, that is, of the guess showing a number
// that decides something; a guess without progress is taken to cost
// another guess as risky as this one. With avoidDeadSquares, dead squares
// do not count among the few and are chosen only when every candidate
// looked at is dead.
int LookAhead(const StrongBoard& board, const Position& p, const std::vector<Candidate>& candidates, double lowest,
              const StrongSettings& settings, Scores& scores)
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
        scores.emplace_back(candidates[k].square, score);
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

// What uncovering a square shows when it is safe: one number, the
// (weighted) layouts that show it, and the position after it, deduced and
// solved.
struct Outcome {
    double logWeight = 0;
    StrongBoard board;
    Position q;
    Solution sol;
    // Some other square is certainly safe after it, or none is left
    // undecided (the game is won).
    bool progress = false;
};

// Every number uncovering square c can show, with its position; false when
// one of them cannot be solved exactly, each solve within perSolve
// enumeration nodes and all of them within left (which they use up), the
// groups in the cache counting none.
bool Outcomes(const StrongBoard& board, const Position& p, int c, std::int64_t perSolve, std::int64_t& left,
              GroupCache& cache, std::vector<Outcome>& out)
{
    int known = 0;
    int undecided = 0;
    p.ForNeighbours(c, [&](int n) {
        if (p.state[n] == kMine) ++known;
        if (p.state[n] == kUnknown) ++undecided;
    });
    out.clear();
    for (int v = known; v <= known + undecided; ++v) {
        Outcome o;
        o.board = board;
        o.board.squares[c] = static_cast<std::uint8_t>(v);
        o.q = MakePosition(o.board);
        o.q.priorActive = p.priorActive && o.q.state[0] != kNotCovered;
        o.q.firstClick = p.firstClick;
        Deduce(o.q);
        if (!o.q.consistent) continue;
        if (left <= 0) return false;
        o.sol = Solve(o.q, std::min(perSolve, left), &cache);
        left -= o.sol.nodes;
        if (!o.q.consistent || o.sol.logWeight == kMinusInfinity) continue;
        if (!o.sol.exact) return false;
        // Every group counted exactly, yet no layout fits the counter: the
        // number cannot show.
        if (std::isnan(o.sol.logWeight)) continue;
        bool undecidedLeft = false;
        for (int i = 0; i < o.q.size; ++i) {
            if (o.q.squares[i] != MSI_BLANK) continue;
            if (o.q.state[i] == kSafe) o.progress = true;
            if (o.q.state[i] == kUnknown) undecidedLeft = true;
        }
        o.progress = o.progress || !undecidedLeft;
        o.logWeight = o.sol.logWeight;
        out.push_back(std::move(o));
    }
    return !out.empty();
}

// The expectimax behind guessSearchDepth 1 and 2: a guess is worth its
// chance of being safe times, over the numbers it can show, the chance of
// each times 1 when it decides some square, else the worth of the best
// guess after it: the chance that the safest square then is safe (depth
// 1), or the best of the next few guesses valued at depth 1 (depth 2).
// NaN when some position on the way cannot be solved exactly in the budget.
class GuessSearch {
public:
    GuessSearch(const StrongSettings& settings, GroupCache& cache)
        : settings_(settings), cache_(cache), left_(settings.searchBudget)
    {
    }

    double Value(const std::vector<Outcome>& outcomes, double mine, int depth)
    {
        double top = kMinusInfinity;
        for (const Outcome& o : outcomes) top = std::max(top, o.logWeight);
        double total = 0;
        double sum = 0;
        for (const Outcome& o : outcomes) {
            const double w = std::exp(o.logWeight - top);
            double next = o.progress ? 1.0 : Next(o, depth);
            if (std::isnan(next)) return next;
            // Each unavoidable coin toss left halves the chance of getting through.
            if (settings_.weighFiftyFifties) next = std::ldexp(next, -FindFiftyFifties(o.q).Unavoidable());
            total += w;
            sum += w * next;
        }
        return (1 - mine) * sum / total;
    }

private:
    double Next(const Outcome& o, int depth)
    {
        const IndexVector<double> prob = Probabilities(o.q, o.sol);
        std::vector<int> undecided;
        double lowest = 2;
        for (int i = 0; i < o.q.size; ++i)
            if (o.q.state[i] == kUnknown) {
                undecided.push_back(i);
                lowest = std::min(lowest, prob[i]);
            }
        if (undecided.empty()) return 1;
        if (depth <= 1) return 1 - lowest;
        const std::vector<Candidate> candidates =
            Candidates(o.q, o.sol, prob, undecided, lowest, settings_.guessTolerance);
        const std::size_t looked = std::min<std::size_t>(candidates.size(), settings_.searchCandidates);
        if (looked == 0) return 1 - lowest;
        double best = 0;
        std::vector<Outcome> outcomes;
        for (std::size_t k = 0; k < looked; ++k) {
            // A guess is worth at most its chance of being safe.
            if (1 - candidates[k].p <= best) break;
            if (!Outcomes(o.board, o.q, candidates[k].square, settings_.enumerationBudget / 8, left_, cache_, outcomes))
                return std::numeric_limits<double>::quiet_NaN();
            const double v = Value(outcomes, candidates[k].p, depth - 1);
            if (std::isnan(v)) return v;
            best = std::max(best, v);
        }
        return best;
    }

    const StrongSettings& settings_;
    GroupCache& cache_;
    std::int64_t left_;
};

// The enumeration nodes the look-ahead of one guess may spend on the groups
// its outcomes change, in enumeration budgets of the settings (the groups a
// candidate does not touch are counted once for all its outcomes).
constexpr std::int64_t kLookAheadBudgets = 4;

// LookAhead at guessSearchDepth 1 or 2: the first few candidates valued by
// the expectimax above; at depth 2 the one-step values decide when the two
// steps pass their budget. A candidate some of whose outcomes cannot be
// solved exactly is left out, not the whole look-ahead; the safest square
// stands only when every candidate is.
int SearchedLookAhead(const StrongBoard& board, const Position& p, const std::vector<Candidate>& candidates,
                      const StrongSettings& settings, GroupCache& cache, Scores& scores)
{
    const std::size_t looked = std::min<std::size_t>(candidates.size(), settings.progressCandidates);
    std::vector<std::vector<Outcome>> outcomes(looked);
    GuessSearch search(settings, cache);
    std::int64_t left = kLookAheadBudgets * settings.enumerationBudget;
    int chosen = candidates.front().square;
    double bestScore = -1;
    // With avoidDeadSquares, the best dead candidate, taken only when no live one is valued.
    int chosenDead = -1;
    double bestDeadScore = -1;
    for (std::size_t k = 0; k < looked; ++k) {
        // The candidates come safest first, and none is worth more than its
        // chance of being safe.
        if (1 - candidates[k].p <= bestScore + 1e-12) break;
        if (!Outcomes(board, p, candidates[k].square, settings.enumerationBudget, left, cache, outcomes[k])) {
            outcomes[k].clear();
            continue;
        }
        const double score = search.Value(outcomes[k], candidates[k].p, 1);
        scores.emplace_back(candidates[k].square, score);
        if (settings.avoidDeadSquares && outcomes[k].size() == 1) {
            if (score > bestDeadScore + 1e-12) {
                bestDeadScore = score;
                chosenDead = candidates[k].square;
            }
            continue;
        }
        if (score > bestScore + 1e-12) {
            bestScore = score;
            chosen = candidates[k].square;
        }
    }
    if (bestScore < 0 && chosenDead >= 0) chosen = chosenDead;
    if (settings.guessSearchDepth < 2) return chosen;
    const int oneStep = chosen;
    bestScore = -1;
    for (std::size_t k = 0; k < looked; ++k) {
        if (1 - candidates[k].p <= bestScore + 1e-12) break;
        if (outcomes[k].empty() &&
            !Outcomes(board, p, candidates[k].square, settings.enumerationBudget, left, cache, outcomes[k]))
            continue;
        const double score = search.Value(outcomes[k], candidates[k].p, 2);
        if (std::isnan(score)) return oneStep;
        if (score > bestScore + 1e-12) {
            bestScore = score;
            chosen = candidates[k].square;
        }
    }
    return chosen;
}

} // namespace

StrongEngine::GuessValue ValueOfGuess(const StrongBoard& board, const Position& p, double mine, int square,
                                      const StrongSettings& settings, GroupCache& cache)
{
    StrongEngine::GuessValue result;
    result.safe = 1 - mine;
    std::vector<Outcome> outcomes;
    std::int64_t left = kLookAheadBudgets * settings.enumerationBudget;
    if (!Outcomes(board, p, square, settings.enumerationBudget, left, cache, outcomes)) return result;
    double top = kMinusInfinity;
    for (const Outcome& o : outcomes) top = std::max(top, o.logWeight);
    double total = 0;
    for (const Outcome& o : outcomes) total += std::exp(o.logWeight - top);
    for (const Outcome& o : outcomes)
        result.numbers.emplace_back(o.board.squares[square], std::exp(o.logWeight - top) / total);
    GuessSearch search(settings, cache);
    result.value = search.Value(outcomes, mine, std::max(settings.guessSearchDepth, 1));
    result.exact = !std::isnan(result.value);
    return result;
}

namespace {

// The ranking ChooseGuess describes.
void Rank(const Position& p, const Solution& sol, const IndexVector<double>& prob, const std::vector<int>& undecided,
          double lowest, const StrongSettings& settings, const std::vector<Candidate>& candidates, int chosen,
          Scores scores, std::size_t wanted, std::vector<int>& ranking)
{
    ranking.assign(1, chosen);
    std::stable_sort(scores.begin(), scores.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    const auto add = [&ranking](int square) {
        if (std::find(ranking.begin(), ranking.end(), square) == ranking.end()) ranking.push_back(square);
    };
    for (const auto& [square, score] : scores) add(square);
    for (const Candidate& c : candidates) add(c.square);
    if (ranking.size() >= wanted) return;
    // More squares off the frontier, as the candidates order them.
    for (const Candidate& c : Candidates(p, sol, prob, undecided, lowest, settings.guessTolerance, wanted))
        add(c.square);
}

} // namespace

Guess ChooseGuess(const StrongBoard& board, const Position& p, const Solution& sol, const IndexVector<double>& prob,
                  const std::vector<int>& undecided, const StrongSettings& settings, GroupCache& groups,
                  std::vector<int>* ranking, std::size_t wanted)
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
        Scores scores;
        const int early = settings.fiftyFiftiesEarly ? FindFiftyFifties(p).early : -1;
        if (early >= 0)
            chosen = early;
        else if (!candidates.empty())
            chosen = settings.guessSearchDepth > 0 ? SearchedLookAhead(board, p, candidates, settings, groups, scores)
                                                   : LookAhead(board, p, candidates, lowest, settings, scores);
        if (ranking != nullptr && !candidates.empty())
            Rank(p, sol, prob, undecided, lowest, settings, candidates, chosen, std::move(scores), wanted, *ranking);
    }
    return Guess{chosen, prob[chosen]};
}

} // namespace strong
