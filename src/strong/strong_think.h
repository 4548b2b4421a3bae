// SPDX-License-Identifier: MIT
// The think mode: a guess chosen by playing it out. Layouts of the hidden
// squares are drawn from the exact distribution the engine counts (every
// arrangement that fits the numbers and the counter alike, times the
// relocation weight), and the rest of the game is played on each of them
// by the engine without the think mode; the candidate that wins most of
// the same layouts is taken. Internal to src/strong/.
#pragma once

#include <cstdint>
#include <vector>

#include "strong/strong_probabilities.h"

namespace strong {

// Whole layouts of a deduced and solved position, drawn exactly: the mines
// per group of the frontier by their counts with the ways to place the rest
// of the counter outside, then one of the group's arrangements with that
// many mines, the outside's mines uniformly, and the relocation weight by
// acceptance (a layout weighs 1 + its run of mines from the top left).
class LayoutSampler {
public:
    // False when the position cannot be drawn from exactly: an unreadable
    // square, numbers that contradict each other, a counter that no
    // arrangement fits, or more than `budget` enumeration nodes.
    bool Prepare(const Position& p, std::int64_t budget);
    // One layout into mines (one byte per square, 1 a mine): the position's
    // known mines and the drawn ones. state is the draws' SplitMix64 state.
    void Draw(std::uint64_t& state, std::vector<std::uint8_t>& mines);

private:
    struct Arrangements {
        std::vector<int> squares;
        std::vector<std::uint8_t> values;      // the arrangements one after the other
        std::vector<std::vector<int>> byMines; // [k]: the arrangements with k mines
        std::vector<double> suffix;            // this group's and the later ones' mines, convolved
    };
    int size_ = 0;
    std::vector<std::uint8_t> known_; // the position's known mines
    std::vector<Arrangements> groups_;
    std::vector<int> outside_;
    std::vector<int> scratch_;
    std::vector<double> outsideWeight_; // [m]: the frontier holds m mines
    std::vector<double> weights_;
    int minesLeft_ = 0;
    std::vector<int> run_; // the relocation run's squares; empty when the weight is off
};

// The rest of a game played by the engine without the think mode, on a
// known layout, from a board it is given; the board, engine and buffers
// are kept from one playout to the next.
class Playout {
public:
    Playout(const StrongBoard& board, const StrongSettings& settings, int firstClick);
    // Uncovers square first, then plays to the end; true when the game is won.
    bool Play(int first, const std::vector<std::uint8_t>& mines);

private:
    // Uncovers square i and the area of 0s around it; false on a mine.
    bool Uncover(int i, const std::vector<std::uint8_t>& mines);

    StrongBoard start_;
    StrongBoard board_;
    StrongSettings settings_;
    int firstClick_;
    int safeLeft_ = 0;
    std::vector<int> stack_;
};

// How the candidates fared: the draws played and, per candidate (in the
// order given), the games won.
struct ThinkResult {
    int square = -1; // the choice; the first candidate unless another clearly won more
    int draws = 0;
    std::vector<int> wins;
    bool played = false; // false: the layouts could not be drawn (square is the first candidate)
};

// Plays the candidates out on the same layouts, at most settings.thinkPlayouts
// of them (0: no limit) and for at most settings.thinkMs milliseconds (0:
// no limit), from the draws' seed; candidates are dropped once they cannot
// catch up within the draws left. The first candidate (the engine's own
// choice) stays unless another won more than settings.thinkMargin standard
// deviations of the paired difference more games.
ThinkResult Think(const StrongBoard& board, const Position& p, const std::vector<int>& candidates,
                  const StrongSettings& settings, int firstClick, std::uint64_t seed);

} // namespace strong
