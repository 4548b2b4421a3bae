// SPDX-License-Identifier: MIT
// The strong engine's view of a board: every square's known state, the
// numbers' undecided neighbours as constraints, and the certain moves that
// single numbers and pairs of numbers give. Internal to src/strong/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "strong/strong_engine.h"

namespace strong {

// A vector indexed by an int: a square (y * width + x), a variable of a
// group, a constraint. Negative indices are the caller's fault.
template <typename T>
class IndexVector {
public:
    using Items = std::vector<T>;

    IndexVector() = default;
    IndexVector(int size, const T& value) : items_(Count(size), value) {}

    typename Items::reference operator[](int i) { return items_[Count(i)]; }
    typename Items::const_reference operator[](int i) const { return items_[Count(i)]; }
    int size() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    void assign(int size, const T& value) { items_.assign(Count(size), value); }
    void resize(int size, const T& value) { items_.resize(Count(size), value); }
    void push_back(T value) { items_.push_back(std::move(value)); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    const Items& items() const { return items_; }
    Items& items() { return items_; }

private:
    static std::size_t Count(int i) { return static_cast<std::size_t>(i); }
    Items items_;
};

// A square's state as far as the engine knows it.
constexpr std::int8_t kNotCovered = -2;
constexpr std::int8_t kUnknown = -1;
constexpr std::int8_t kSafe = 0;
constexpr std::int8_t kMine = 1;

// The board with every square's known state and the numbers' neighbours.
struct Position {
    int width = 0;
    int height = 0;
    int size = 0;
    IndexVector<std::uint8_t> squares;
    IndexVector<std::int8_t> state;
    IndexVector<bool> single; // decided by single numbers
    int minesLeft = 0;        // mines among the covered, unflagged squares
    bool consistent = true;
    bool priorActive = false; // layouts carry the relocation weight (see Run)
    int firstClick = -1;      // this game's first uncover, when the engine made it
    bool unreadable = false;  // some square could not be read

    bool IsNumber(int i) const { return squares[i] <= 8; }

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
        need = squares[i];
        unknown = 0;
        ForNeighbours(i, [&](int n) {
            if (state[n] == kMine) --need;
            if (state[n] == kUnknown) ++unknown;
        });
    }
};

Position MakePosition(const StrongBoard& board);

// Records square i as safe or a mine; single: decided by single numbers.
void Decide(Position& p, int i, std::int8_t value, bool single);

// Stage 1: single numbers, to a fixed point. Answers whether anything changed.
bool SingleNumbers(Position& p, bool single);

// The undecided neighbours of a number, and the mines among them.
struct Constraint {
    int number = 0;
    std::vector<int> squares; // sorted
    int need = 0;
};

IndexVector<Constraint> Constraints(const Position& p);

// Stage 2a: two numbers at most two squares apart. When A's missing mines
// minus B's equal the squares of A outside B, those are all mines and B's
// squares outside A all safe (a subset is the case of an empty difference).
bool PairRule(Position& p);

// Stages 1 and 2a to their fixed point.
void Deduce(Position& p);

// The relocation weight. The game moves a mine that lies under the first
// uncover to the first free square in row order from the top left, so a
// layout arises from itself and from each layout that had that mine under
// the first uncover instead of on one of the squares of its run of mines
// from the top left (the first uncover skipped): it weighs 1 + the length
// of that run. That is 1 + the sum, over j >= 1, of "the run's first j
// squares are mines", so the weighted count of layouts is the sum over j
// of the layouts with the first j squares of the run all mines: terms.
struct Run {
    // The covered squares from the top left in row order, the first
    // uncover skipped, up to the first square that is neither undecided nor
    // a mine, and at most kMaxRunUndecided undecided ones.
    std::vector<int> squares;
    // Per square: its place among the run's undecided squares, from 1; 0
    // when it is not one of them.
    IndexVector<int> undecidedPlace;
    int undecided = 0;
    // How many terms force the run's first t undecided squares to be mines
    // (the terms differ only by the mines the run knows already).
    std::vector<int> multiplicity; // [t], t = 0 .. undecided
};

// The run of a position (no square when the weight is off: one term).
// Beyond kMaxRunUndecided undecided squares a term weighs less than the
// chance that all of them are mines, some 1e-8 on expert.
constexpr int kMaxRunUndecided = 12;
Run RunOf(const Position& p);

} // namespace strong
