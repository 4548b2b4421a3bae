// SPDX-License-Identifier: MIT
// Boards for the strong engine's tests: from a picture, and from a game of
// the stand-in field as its window would show it.
#pragma once

#include <string>
#include <vector>

#include "core/codes.h"
#include "game/field.h"
#include "strong/strong_engine.h"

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

inline StrongBoard BoardFromField(const Field& field)
{
    StrongBoard board;
    board.width = field.width();
    board.height = field.height();
    board.minesLeft = field.MinesLeft();
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x) {
            const SquareLook look = field.LookOf(x, y);
            switch (look.kind) {
            case SquareLook::Kind::Number: board.squares.push_back(static_cast<std::uint8_t>(look.number)); break;
            case SquareLook::Kind::Covered: board.squares.push_back(MSI_BLANK); break;
            case SquareLook::Kind::Flag: board.squares.push_back(MSI_FLAG); break;
            default: board.squares.push_back(MSI_MINE); break;
            }
        }
    return board;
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
