// SPDX-License-Identifier: MIT
// One turn as the player saw and decided it, for the player's view: the
// board it read, what the engine that plays knows of each covered square
// (its chance of a mine, the squares it has proved safe or mines), and the
// moves it is about to make. Made on the batch's thread right after the
// decision, from the engine's own numbers: the classic engine's are the
// probability pick's estimates, the strong engine's its exact analysis.
#pragma once

#include <cstdint>
#include <vector>

#include "app/batch_presenter.h"
#include "solver/classic_strategies.h"

class StrongEngine;

enum class SquareProof : std::uint8_t { Unproved, Safe, Mine };

struct PlayerMove {
    int x = 0;
    int y = 0;
    bool mark = false; // true: flag; false: uncover
    friend bool operator==(const PlayerMove&, const PlayerMove&) = default;
};

struct PlayerTurn {
    BatchEngine engine = BatchEngine::Classic;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> squares; // row after row, the snapshot's symbols
    int minesLeft = 0;
    // Per square: the chance of a mine of a covered square as the engine
    // computed it (not clamped), -1 for any other square.
    std::vector<double> chance;
    std::vector<SquareProof> proof;
    std::uint8_t kind = 0; // AI_UNIT_PROPAGATION, AI_CONTRADICTION or AI_PROBABILITY
    std::vector<PlayerMove> moves;
    // For a guess: the chance of a mine of the square it uncovers; else -1.
    double guessChance = -1.0;
};

// The classic engine's turn: the pick's estimate of every covered square;
// the moves of propagation or of the contradiction search are what it
// proved (an uncover: safe; a flag: a mine).
PlayerTurn ClassicPlayerTurn(const BoardSnapshot& board, const TurnDecision& decision);

// The strong engine's turn: the analysis of the same engine (its settings
// and what it keeps of the game) of the position it has just decided.
PlayerTurn StrongPlayerTurn(StrongEngine& engine, const BoardSnapshot& board, const TurnDecision& decision);
