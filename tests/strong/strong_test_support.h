// SPDX-License-Identifier: MIT
// Boards for the strong engine's tests: from a picture, and from a game of
// the stand-in field as its window would show it.
#pragma once

#include <bit>
#include <cstddef>
#include <string>
#include <vector>

#include "core/codes.h"
#include "game/field.h"
#include "strong/strong_engine.h"
#include "support/field_board.h"

// One text row per board row: '0'-'8' numbers, '.' covered, 'F' flagged,
// '?' unreadable.
inline StrongBoard BoardFromPicture(const std::vector<std::string>& rows, int minesLeft)
{
    StrongBoard board;
    board.height = static_cast<int>(rows.size());
    board.width = static_cast<int>(rows.front().size());
    board.minesLeft = minesLeft;
    for (const std::string& row : rows)
        for (char c : row) {
            if (c >= '0' && c <= '8')
                board.squares.push_back(static_cast<std::uint8_t>(c - '0'));
            else if (c == 'F')
                board.squares.push_back(MSI_FLAG);
            else if (c == '?')
                board.squares.push_back(MSI_ERROR);
            else
                board.squares.push_back(MSI_BLANK);
        }
    return board;
}

// Every layout of `mines` mines on a width x height field, played through
// the game's first uncover in the bottom-right corner (where the engine
// starts): visit(field, board) for each layout that the uncover does not
// end, the field as the game leaves it and the board the engine then sees.
template <class Visit>
void ForEachOpenedLayout(int width, int height, int mines, Visit visit)
{
    const int squares = width * height;
    for (unsigned bits = 0; bits < (1u << squares); ++bits) {
        if (std::popcount(bits) != mines) continue;
        std::vector<bool> layout(static_cast<std::size_t>(squares));
        for (int i = 0; i < squares; ++i) layout[static_cast<std::size_t>(i)] = ((bits >> i) & 1u) != 0;
        Field field(width, height, layout);
        field.Uncover(width - 1, height - 1);
        if (field.Over()) continue;
        visit(field, BoardFromField(field));
    }
}

// Plays the engine's turns on a field to the end of the game; the field
// keeps the outcome.
inline void PlayOut(StrongEngine& engine, Field& field, int maxTurns = 10000)
{
    for (int turn = 0; turn < maxTurns && !field.Over(); ++turn) {
        const StrongTurn t = engine.Decide(BoardFromField(field));
        if (t.moves.empty()) return;
        for (const StrongMove& m : t.moves) {
            if (field.Over()) break;
            if (m.mark)
                field.ToggleFlag(m.x, m.y);
            else
                field.Uncover(m.x, m.y);
        }
    }
}
