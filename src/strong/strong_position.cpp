// SPDX-License-Identifier: MIT
// The board as the engine sees it, and the certain moves of single numbers
// and pairs of numbers (stages 1 and 2a of a turn).
#include "strong/strong_position.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "core/codes.h"

namespace strong {

// Turns raw square codes into a Position, then settles the squares that one number, or two numbers
// close together, prove safe or mined. MakePosition comes first, since the other functions rely on
// the state array and the mine counter it fills. Deduce then drives SingleNumbers and PairRule,
// which both record results through Decide, so each decision feeds the next count of missing
// mines. Constraints lists what is still open around the numbers, and RunOf reads the resulting
// state to build the terms of the relocation weight.
Position MakePosition(const StrongBoard& board)
{
    Position p;
    p.width = board.width;
    p.height = board.height;
    p.size = board.width * board.height;
    p.squares.items() = board.squares;
    p.squares.resize(p.size, MSI_ERROR);
    p.state.assign(p.size, kNotCovered);
    p.single.assign(p.size, false);
    for (int i = 0; i < p.size; ++i) {
        const std::uint8_t s = p.squares[i];
        if (s == MSI_BLANK) p.state[i] = kUnknown;
        if (s == MSI_FLAG || s == MSI_MINE) p.state[i] = kMine;
    }
    p.minesLeft = std::max(board.minesLeft, 0);
    // An unreadable square may hide a mine or a number: the numbers next to
    // one are not used (what they count is not all seen), and the counter
    // decides nothing (it may count a mine there).
    constexpr std::uint8_t kUnusedNumber = 200;
    std::vector<int> unused;
    for (int i = 0; i < p.size; ++i) {
        if (p.squares[i] != MSI_ERROR) continue;
        p.unreadable = true;
        p.ForNeighbours(i, [&](int n) {
            if (p.IsNumber(n)) unused.push_back(n);
        });
    }
    for (int n : unused) p.squares[n] = kUnusedNumber;
    return p;
}

// Pass only undecided squares: deciding the same mine twice would lower minesLeft twice.
void Decide(Position& p, int i, std::int8_t value, bool single)
{
    p.state[i] = value;
    p.single[i] = single;
    if (value == kMine) --p.minesLeft;
}

bool SingleNumbers(Position& p, bool single)
{
    bool any = false;
    // A decision can complete a number already passed, so the scan repeats until a whole pass
    // decides nothing.
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < p.size; ++i) {
            if (!p.IsNumber(i)) continue;
            int need = 0;
            int unknown = 0;
            p.Needs(i, need, unknown);
            // The board contradicts itself here, as when a 1 touches two known mines (need -1);
            // nothing is decided from this number.
            if (need < 0 || need > unknown) {
                p.consistent = false;
                continue;
            }
            // A 3 beside one known mine and two undecided squares has need 2 and unknown 2, so
            // both are mines.
            if (unknown == 0 || (need != 0 && need != unknown)) continue;
            const std::int8_t value = need == 0 ? kSafe : kMine;
            p.ForNeighbours(i, [&](int n) {
                if (p.state[n] == kUnknown) Decide(p, n, value, single);
            });
            changed = any = true;
        }
    }
    return any;
}

IndexVector<Constraint> Constraints(const Position& p)
{
    IndexVector<Constraint> out;
    for (int i = 0; i < p.size; ++i) {
        if (!p.IsNumber(i)) continue;
        Constraint c;
        c.number = i;
        int unknown = 0;
        p.Needs(i, c.need, unknown);
        if (unknown == 0) continue;
        p.ForNeighbours(i, [&](int n) {
            if (p.state[n] == kUnknown) c.squares.push_back(n);
        });
        // std::set_difference in PairRule requires sorted ranges.
        std::sort(c.squares.begin(), c.squares.end());
        out.push_back(std::move(c));
    }
    return out;
}

bool PairRule(Position& p)
{
    // Taken once and not refreshed as squares get decided, hence the kUnknown checks before each
    // Decide.
    const IndexVector<Constraint> cs = Constraints(p);
    bool any = false;
    for (int a = 0; a < cs.size(); ++a)
        for (int b = 0; b < cs.size(); ++b) {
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
            // If A needs 2 of {p, q, r} and B needs 1 of {q, r, s}, the difference 1 equals the
            // size of {p}: p is a mine and s is safe. The test is one-sided, so the loops visit
            // both orders of a pair.
            if (cs[a].need - cs[b].need != static_cast<int>(onlyA.size())) continue;
            for (int s : onlyA)
                if (p.state[s] == kUnknown) {
                    Decide(p, s, kMine, false);
                    any = true;
                }
            for (int s : onlyB)
                if (p.state[s] == kUnknown) {
                    Decide(p, s, kSafe, false);
                    any = true;
                }
        }
    return any;
}

void Deduce(Position& p)
{
    SingleNumbers(p, true);
    while (PairRule(p)) SingleNumbers(p, false);
}

Run RunOf(const Position& p)
{
    Run run;
    run.undecidedPlace.assign(p.size, 0);
    run.multiplicity.push_back(1);
    if (!p.priorActive) return run;
    for (int i = 0; i < p.size; ++i) {
        if (i == p.firstClick) continue;
        if (p.state[i] == kMine) {
            run.squares.push_back(i);
            // A known mine lengthens the run without a new undecided square, so the current term
            // counts once more. Mine, undecided, undecided, safe gives {2, 1, 1}.
            ++run.multiplicity.back();
            continue;
        }
        if (p.state[i] != kUnknown || run.undecided == kMaxRunUndecided) break;
        run.squares.push_back(i);
        run.undecidedPlace[i] = ++run.undecided;
        run.multiplicity.push_back(1);
    }
    return run;
}

} // namespace strong
