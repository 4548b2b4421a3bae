// SPDX-License-Identifier: MIT
#include "app/player_turn.h"

#include "core/codes.h"
#include "strong/strong_engine.h"
#include "strong/strong_turns.h"

namespace {

PlayerTurn TurnOf(BatchEngine engine, const BoardSnapshot& board, const TurnDecision& decision)
{
    PlayerTurn turn;
    turn.engine = engine;
    turn.width = board.width;
    turn.height = board.height;
    turn.squares.assign(board.squares.begin(), board.squares.end());
    // Squares are stored row by row, and the list is padded or cut to width times height, so the
    // index y * width + x fits for each square of the board.
    turn.squares.resize(static_cast<std::size_t>(board.width) * board.height, MSI_ERROR);
    turn.minesLeft = board.minesLeft;
    turn.proof.assign(turn.squares.size(), SquareProof::Unproved);
    turn.kind = decision.kind;
    for (const DecidedMove& move : decision.moves) turn.moves.push_back({move.x, move.y, move.mark});
    return turn;
}

// The chance the engine gave the square of a guess, when the turn is one.
void NoteGuess(PlayerTurn& turn)
{
    // A turn with several moves, or whose one move is a mark, is no guess, and guessChance keeps
    // its default.
    if (turn.kind != AI_PROBABILITY || turn.moves.size() != 1 || turn.moves.front().mark) return;
    const PlayerMove& move = turn.moves.front();
    // Needs chance already filled to the board's size, so both callers resize it first. On a board
    // 9 wide, x 2 and y 3 read entry 29.
    turn.guessChance = turn.chance[static_cast<std::size_t>(move.y * turn.width + move.x)];
}

} // namespace

PlayerTurn ClassicPlayerTurn(const BoardSnapshot& board, const TurnDecision& decision)
{
    PlayerTurn turn = TurnOf(BatchEngine::Classic, board, decision);
    turn.chance = ClassicPickEstimates(board);
    // Squares without an estimate get -1, which no real chance can be.
    turn.chance.resize(turn.squares.size(), -1.0);
    // Only these two kinds of decision prove their moves; proof is noted for the moves played and
    // no other square.
    if (turn.kind == AI_UNIT_PROPAGATION || turn.kind == AI_CONTRADICTION)
        for (const PlayerMove& move : turn.moves)
            turn.proof[static_cast<std::size_t>(move.y * turn.width + move.x)] =
                move.mark ? SquareProof::Mine : SquareProof::Safe;
    NoteGuess(turn);
    return turn;
}

PlayerTurn StrongPlayerTurn(StrongEngine& engine, const BoardSnapshot& board, const TurnDecision& decision)
{
    PlayerTurn turn = TurnOf(BatchEngine::Strong, board, decision);
    // The board is analysed here independently of the decision, so squares it does not play can
    // show as proved too.
    const StrongAnalysis analysis = engine.Analyse(StrongBoardOf(board));
    turn.chance = analysis.mine;
    turn.chance.resize(turn.squares.size(), -1.0);
    for (std::size_t i = 0; i < analysis.certain.size() && i < turn.proof.size(); ++i) {
        if (analysis.certain[i] == 1) turn.proof[i] = SquareProof::Safe;
        if (analysis.certain[i] == 2) turn.proof[i] = SquareProof::Mine;
    }
    NoteGuess(turn);
    return turn;
}
