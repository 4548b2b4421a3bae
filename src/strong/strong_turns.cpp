// SPDX-License-Identifier: MIT
#include "strong/strong_turns.h"

#include <memory>
#include <utility>

#include "core/codes.h"

// Adapts the strong engine to the solver's turn interface: a snapshot becomes a StrongBoard, the
// engine decides on it, and the moves, kind and trace go into a TurnDecision. Both ways of
// building the adapter end in the same lambda, which shares ownership of the engine, so what the
// engine keeps lasts from one turn to the next. The seed source is set before that lambda is
// handed out.
std::uint8_t DecisionKindOf(StrongKind kind)
{
    switch (kind) {
    case StrongKind::SingleNumber: return AI_UNIT_PROPAGATION;
    case StrongKind::Deduction: return AI_CONTRADICTION;
    case StrongKind::Guess:
    case StrongKind::None: break;
    }
    // An empty turn (nothing to play) is counted with the guesses, as the
    // probability pick's empty queue is.
    return AI_PROBABILITY;
}

StrongBoard StrongBoardOf(const BoardSnapshot& snapshot)
{
    StrongBoard board;
    board.width = snapshot.width;
    board.height = snapshot.height;
    board.squares.assign(snapshot.squares.begin(), snapshot.squares.end());
    board.minesLeft = snapshot.minesLeft;
    return board;
}

TurnEngine StrongTurnEngine(StrongSettings settings, std::function<std::uint64_t()> thinkSeeds)
{
    auto engine = std::make_shared<StrongEngine>(settings);
    engine->SetThinkSeeds(std::move(thinkSeeds));
    return StrongTurnEngine(std::move(engine));
}

TurnEngine StrongTurnEngine(std::shared_ptr<StrongEngine> engine)
{
    return [engine = std::move(engine)](const BoardSnapshot& snapshot, bool trace) {
        StrongTurn turn = engine->Decide(StrongBoardOf(snapshot), trace);
        TurnDecision decision;
        decision.kind = DecisionKindOf(turn.kind);
        decision.moves.reserve(turn.moves.size());
        for (const StrongMove& move : turn.moves) decision.moves.push_back({move.x, move.y, move.mark});
        decision.trace = std::move(turn.trace);
        return decision;
    };
}

std::shared_ptr<StrongEngine> UseStrongEngine(TMinesweeperAI& solver, StrongSettings settings)
{
    std::function<std::uint64_t()> seeds;
    // Without the think mode seeds stays empty. The lambda holds the solver by reference, so the
    // solver must outlive its use.
    if (settings.Thinks())
        seeds = [&solver] {
            // Drawn in a statement of its own because the operands of | have no fixed evaluation
            // order, and a replay needs the first draw in the high half: draws 1 and 2 give
            // 0x100000002.
            const std::uint64_t high = solver.DrawIndex(0xFFFFFFFFu);
            return high << 32 | solver.DrawIndex(0xFFFFFFFFu);
        };
    auto engine = std::make_shared<StrongEngine>(settings);
    engine->SetThinkSeeds(std::move(seeds));
    solver.SetTurnEngine(StrongTurnEngine(engine));
    return engine;
}
