// SPDX-License-Identifier: MIT
// Joins the strong engine to the solver's game loop: the solver keeps its
// reading, clicks, counters and log; each turn's decision comes from the
// engine, on the snapshot the solver hands it, instead of the three
// strategies.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "solver/minesweeper_ai.h"
#include "strong/strong_engine.h"

// The solver's decision kind for an engine's turn, so that the per-strategy
// counters stay meaningful: certain moves from single numbers count as unit
// propagation, other certain moves as contradiction, guesses as probability.
std::uint8_t DecisionKindOf(StrongKind kind);

// The engine's board for a snapshot the solver took.
StrongBoard StrongBoardOf(const BoardSnapshot& snapshot);

// A turn engine that decides each snapshot with a strong engine of these
// settings (one engine for every turn it is asked; it keeps the square of
// each game's first uncover). thinkSeeds, when given, seeds the think
// mode's draws (StrongEngine::SetThinkSeeds).
TurnEngine StrongTurnEngine(StrongSettings settings = {}, std::function<std::uint64_t()> thinkSeeds = {});
// A turn engine that decides each snapshot with this engine, which the
// caller may also ask for its analysis of the same positions.
TurnEngine StrongTurnEngine(std::shared_ptr<StrongEngine> engine);

// From now on the solver asks a strong engine with these settings for
// every turn (one engine per solver; it keeps the square of each game's
// first uncover). The think mode draws its seeds from the solver's random
// source, so that a seeded run replays alike. Answers the engine, for a view
// of what it knows at each turn.
std::shared_ptr<StrongEngine> UseStrongEngine(TMinesweeperAI& solver, StrongSettings settings = {});
