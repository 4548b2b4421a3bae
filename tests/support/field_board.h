// SPDX-License-Identifier: MIT
// A game of the stand-in field as the strong engine gets it from the window:
// for the strong engine's tests and its benchmark, which play the engine on
// a field without a window.
#pragma once

#include <cstdint>

#include "core/codes.h"
#include "game/field.h"
#include "strong/strong_engine.h"

// Numbers as numbers, covered squares blank, flags as flags, and the mines
// a lost game shows as mines.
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
