// SPDX-License-Identifier: MIT
#include "strong/strong_turns.h"

#include <memory>
#include <string>

#include "core/codes.h"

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

void UseStrongEngine(TMinesweeperAI& solver, StrongSettings settings)
{
    auto engine = std::make_shared<StrongEngine>(settings);
    solver.TurnEngine = [engine](TMinesweeperAI& ai) {
        StrongBoard board;
        board.width = ai.Width;
        board.height = ai.Height;
        board.squares = ai.Board;
        board.minesLeft = ai.MinesLeft;
        const StrongTurn turn = engine->Decide(board, ai.LogSteps && ai.OnLog);
        if (ai.LogSteps && ai.OnLog)
            for (const std::string& line : turn.trace) ai.OnLog(line);
        for (const StrongMove& move : turn.moves) ai.Queue.Add(move.x, move.y, move.mark);
        return DecisionKindOf(turn.kind);
    };
}
