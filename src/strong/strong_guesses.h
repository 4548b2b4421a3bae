// SPDX-License-Identifier: MIT
// The guess of a turn when no square is certain (stage 3): the safest
// squares and those nearly as safe, ordered by safety, the chance of an
// opening and the fewer undecided neighbours, and among the first few the
// one likeliest to show a number that decides something, or the best by an
// exact expectimax of one or two steps. Internal to
// src/strong/.
#pragma once

#include <vector>

#include "strong/strong_probabilities.h"

namespace strong {

struct Guess {
    int square = -1;
    double probability = 0; // of a mine there, as the engine reckons it
};

// The guess among the undecided squares (not empty) at the settings' level,
// before any endgame search. With ranking (from the TieBreaks level on):
// the candidates the choice came from, best first as the engine ranks
// them (the choice, then the others weighed by their score, then the rest
// in their order), and at least `wanted` squares when there are that many
// candidates off the frontier. groups holds the groups of p's solve (and
// takes those of the guesses' outcomes).
Guess ChooseGuess(const StrongBoard& board, const Position& p, const Solution& sol, const IndexVector<double>& prob,
                  const std::vector<int>& undecided, const StrongSettings& settings, GroupCache& groups,
                  std::vector<int>* ranking = nullptr, std::size_t wanted = 0);

// The value of guessing one undecided square (mine: its probability) of a
// deduced and solved position, at the settings' guessSearchDepth (at least
// 1), with the chance of each number it can show when it is safe; groups as
// for ChooseGuess.
StrongEngine::GuessValue ValueOfGuess(const StrongBoard& board, const Position& p, double mine, int square,
                                      const StrongSettings& settings, GroupCache& groups);

} // namespace strong
