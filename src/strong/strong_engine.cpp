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
//
// The stages live in their own files: strong_position (the board, single
// numbers, pairs), strong_enumeration (the frontier's groups),
// strong_probabilities (exact probabilities and certain squares),
// strong_guesses (candidates and look-ahead), strong_endgame (the search).
#include "strong/strong_engine.h"

#include <algorithm>
#include <string>

#include "core/split_mix64.h"

#include "core/codes.h"
#include "core/log_format.h"
#include "strong/strong_endgame.h"
#include "strong/strong_fifty.h"
#include "strong/strong_guesses.h"
#include "strong/strong_position.h"
#include "strong/strong_probabilities.h"
#include "strong/strong_think.h"

using namespace strong;

namespace {

std::string Plural(std::size_t n)
{
    return n == 1 ? "" : "s";
}

// A turn under way: its moves and trace lines.
class TurnWriter {
public:
    TurnWriter(StrongTurn& turn, const Position& p, bool trace, bool flagMines)
        : turn_(turn), p_(p), trace_(trace), flagMines_(flagMines)
    {
    }
    void Note(const std::string& line)
    {
        if (trace_) turn_.trace.push_back(line);
    }
    void Move(int i, bool mark)
    {
        turn_.moves.push_back(
            StrongMove{static_cast<std::uint8_t>(i % p_.width), static_cast<std::uint8_t>(i / p_.width), mark});
    }
    // The certain moves of one stage: the safe squares, and the mines when
    // flagging. Answers whether there are any, and if so notes them.
    bool CertainMoves(bool singleOnly, StrongKind kind, const char* what)
    {
        for (int i = 0; i < p_.size; ++i)
            if (Certain(i, singleOnly) && p_.state[i] == kSafe) Move(i, false);
        if (turn_.moves.empty()) return false;
        if (flagMines_)
            for (int i = 0; i < p_.size; ++i)
                if (Certain(i, singleOnly) && p_.state[i] == kMine) Move(i, true);
        const std::size_t n = turn_.moves.size();
        Note(FormatLine("     ... found %u certain move%s (%s), placed %s in queue",
                        {n, Plural(n), what, n == 1 ? "it" : "them"}));
        turn_.kind = kind;
        return true;
    }

private:
    bool Certain(int i, bool singleOnly) const { return p_.squares[i] == MSI_BLANK && (!singleOnly || p_.single[i]); }

    StrongTurn& turn_;
    const Position& p_;
    bool trace_;
    bool flagMines_;
};

} // namespace

StrongEngine::StrongEngine(StrongSettings settings) : settings_(settings) {}

namespace {

// The position of a board, with the relocation weight when the top-left
// square is still covered and the engine's own first uncover was elsewhere.
Position PositionOf(const StrongBoard& board, const StrongSettings& settings, int firstClick)
{
    Position p = MakePosition(board);
    p.priorActive = settings.relocationPrior && p.size > 0 && p.state[0] != kNotCovered && firstClick != 0;
    p.firstClick = firstClick;
    return p;
}

// The seed of one guess's layouts: the engine's draws mixed with the board,
// so that two guesses never share layouts by chance.
std::uint64_t ThinkSeed(std::uint64_t drawn, const StrongBoard& board)
{
    std::uint64_t h = 0xCBF29CE484222325ull ^ drawn;
    for (std::uint8_t s : board.squares) h = (h ^ s) * 0x100000001B3ull;
    return SplitMix64Next(h);
}

} // namespace

StrongEngine::ThinkOutcome StrongEngine::ThinkAbout(const StrongBoard& board, const std::vector<int>& candidates,
                                                    std::uint64_t seed)
{
    Position p = PositionOf(board, settings_, firstClick_);
    Deduce(p);
    Solve(p, settings_.enumerationBudget);
    const ThinkResult r = Think(board, p, candidates, settings_, firstClick_, seed);
    ThinkOutcome outcome;
    outcome.square = r.square;
    outcome.draws = r.draws;
    if (r.played) outcome.wins = r.wins;
    return outcome;
}

std::vector<std::vector<std::uint8_t>> StrongEngine::DrawLayouts(const StrongBoard& board, int count,
                                                                 std::uint64_t seed)
{
    Position p = PositionOf(board, settings_, firstClick_);
    Deduce(p);
    Solve(p, settings_.enumerationBudget);
    std::vector<std::vector<std::uint8_t>> layouts;
    LayoutSampler sampler;
    if (!sampler.Prepare(p, settings_.enumerationBudget)) return layouts;
    std::uint64_t state = seed;
    for (int i = 0; i < count; ++i) {
        layouts.emplace_back();
        sampler.Draw(state, layouts.back());
    }
    return layouts;
}

StrongAnalysis StrongEngine::Analyse(const StrongBoard& board)
{
    Position p = PositionOf(board, settings_, firstClick_);
    Deduce(p);
    const Solution sol = Solve(p, settings_.enumerationBudget);
    StrongAnalysis a;
    a.consistent = p.consistent;
    a.exact = sol.exact;
    a.mine = Probabilities(p, sol).items();
    IndexVector<std::uint8_t> certain(p.size, 0);
    IndexVector<bool> bySingleNumbers(p.size, false);
    for (int i = 0; i < p.size; ++i) {
        if (p.squares[i] != MSI_BLANK) continue;
        const std::int8_t st = p.state[i];
        if (st == kSafe) certain[i] = 1;
        if (st == kMine) certain[i] = 2;
        bySingleNumbers[i] = p.single[i];
    }
    a.certain = certain.items();
    a.bySingleNumbers = bySingleNumbers.items();
    for (const Group& g : sol.groups) a.groups.push_back(StrongAnalysis::Group{g.squares.items(), g.expected, g.exact});
    a.outsideCount = sol.outside.size();
    a.outsideMines = sol.outsideMines;
    return a;
}

StrongEngine::EndgameChoice StrongEngine::SolveEndgame(const StrongBoard& board)
{
    Position p = PositionOf(board, settings_, firstClick_);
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

StrongEngine::FiftyFiftyCount StrongEngine::CountFiftyFifties(const StrongBoard& board)
{
    Position p = PositionOf(board, settings_, firstClick_);
    Deduce(p);
    const strong::FiftyFifties f = FindFiftyFifties(p);
    return FiftyFiftyCount{f.enclosed, f.extended, f.pseudo};
}

StrongEngine::GuessValue StrongEngine::ValueGuess(const StrongBoard& board, int square)
{
    Position p = PositionOf(board, settings_, firstClick_);
    Deduce(p);
    GroupCache groups;
    const Solution sol = Solve(p, settings_.enumerationBudget, &groups);
    const IndexVector<double> prob = Probabilities(p, sol);
    if (square < 0 || square >= p.size || p.state[square] != kUnknown) return GuessValue{};
    return ValueOfGuess(board, p, prob[square], square, settings_, groups);
}

StrongTurn StrongEngine::Decide(const StrongBoard& board, bool trace)
{
    StrongTurn turn;
    Position p = PositionOf(board, settings_, firstClick_);
    if (p.size == 0) return turn;
    TurnWriter out(turn, p, trace, settings_.flagMines);
    if (std::all_of(p.squares.begin(), p.squares.end(), [](std::uint8_t s) { return s == MSI_BLANK; })) {
        // The first uncover is never a mine: a corner has the best chance
        // of a 0, so of an opening. Not the top-left one, where the game
        // moves a mine that lay under the first uncover.
        int first = settings_.level >= StrongSettings::Level::TieBreaks ? p.size - 1 : 0;
        if (settings_.level >= StrongSettings::Level::TieBreaks && settings_.firstX >= 0 && settings_.firstY >= 0)
            first = std::min(settings_.firstY, p.height - 1) * p.width + std::min(settings_.firstX, p.width - 1);
        firstClick_ = first;
        out.Note(FormatLine("First move: %u, %u, a corner (the first square uncovered is never a mine)",
                            {first % p.width, first / p.width}));
        out.Move(first, false);
        turn.kind = StrongKind::Guess;
        return turn;
    }
    if (std::none_of(p.state.begin(), p.state.end(), [](std::int8_t s) { return s == kUnknown; })) {
        out.Note("No covered square to play.");
        return turn;
    }
    out.Note("Looking for certain moves from single numbers ...");
    SingleNumbers(p, true);
    if (out.CertainMoves(true, StrongKind::SingleNumber, "single numbers")) return turn;
    out.Note("     ... none. Looking for certain moves from pairs of numbers and the whole frontier ...");
    while (PairRule(p)) SingleNumbers(p, false);
    // The groups counted here are those of the guess's outcomes that it does not touch.
    GroupCache groups;
    const Solution sol = Solve(p, settings_.enumerationBudget, &groups);
    if (out.CertainMoves(false, StrongKind::Deduction, "several numbers")) return turn;
    if (!p.consistent) out.Note("     ... the numbers contradict each other: the board may be misread.");
    out.Note(FormatLine("     ... none. Guessing on probability: %u group%s%s, %u square%s off the frontier",
                        {sol.groups.size(), Plural(sol.groups.size()), sol.exact ? "" : " (some estimated)",
                         sol.outside.items().size(), Plural(sol.outside.items().size())}));

    const IndexVector<double> prob = Probabilities(p, sol);
    std::vector<int> undecided;
    for (int i = 0; i < p.size; ++i)
        if (p.state[i] == kUnknown) undecided.push_back(i);
    if (undecided.empty()) {
        out.Note("     ... no undecided square left.");
        return turn;
    }
    // The think mode weighs the engine's best few candidates, as it ranks them.
    const bool thinks = settings_.Thinks() && settings_.level >= StrongSettings::Level::TieBreaks;
    const std::size_t thought = static_cast<std::size_t>(std::max(settings_.thinkCandidates, 0));
    std::vector<int> ranking;
    Guess guess = ChooseGuess(board, p, sol, prob, undecided, settings_, groups, thinks ? &ranking : nullptr, thought);
    bool endgame = false;
    if (settings_.level >= StrongSettings::Level::Endgame) {
        EndgameSearch search;
        if (PrepareEndgame(p, settings_, search)) {
            int best = -1;
            const double value = search.Value(AllLayouts(search.layout.size()), &best);
            if (!search.aborted && best >= 0) {
                out.Note(FormatLine("     ... endgame search over %u arrangements: %u, %u wins with probability %g",
                                    {search.layout.size(), best % p.width, best / p.width, value}));
                guess = Guess{best, prob[best]};
                endgame = true;
            } else {
                out.Note("     ... endgame search over its budget: the guess on probability stands");
            }
        }
    }
    if (thinks && !endgame && ranking.size() >= 2) {
        if (ranking.size() > thought) ranking.resize(thought);
        const ThinkResult r =
            Think(board, p, ranking, settings_, firstClick_, ThinkSeed(thinkSeeds_ ? thinkSeeds_() : 0, board));
        if (r.played) {
            for (std::size_t c = 0; c < ranking.size(); ++c)
                out.Note(FormatLine("     ... played out: %u, %u won %u of %u layouts",
                                    {ranking[c] % p.width, ranking[c] / p.width, r.wins[c], r.draws}));
            guess = Guess{r.square, prob[r.square]};
        } else {
            out.Note("     ... the layouts cannot be drawn exactly: the guess stands");
        }
    }
    out.Note(FormatLine("     ... Added move: %u, %u for uncovering to queue (probability of %g)",
                        {guess.square % p.width, guess.square / p.width, guess.probability}));
    out.Move(guess.square, false);
    turn.kind = StrongKind::Guess;
    return turn;
}
