// SPDX-License-Identifier: MIT
// Unit propagation: the two forced rules of one uncovered number. When its
// flags account for all its mines, every covered neighbour is safe; when its
// covered neighbours and flags together are exactly its number, every
// covered neighbour is a mine. The board is only read, so every number of a
// pass is judged against the same snapshot.
#include "solver/classic_strategies.h"

#include "core/codes.h"
#include "core/if_then_str.h"
#include "core/log_format.h"

void ClassicStrategies::TryUnitPropagation(std::uint8_t x, std::uint8_t y)
{
    const std::uint8_t symbol = board_.Square(x, y);
    if (symbol > 8) return; // covered, flagged, a mine shown, unreadable or off the board

    std::uint8_t blanks = 0;
    std::uint8_t flags = 0;
    board_.CountAround(x, y, blanks, flags);
    // The safe rule comes first: a number already matched by its flags with
    // nothing covered around it satisfies both rules and yields nothing.
    if (symbol == flags)
        QueueAroundMoves(x, y, false);
    else if (blanks + flags == symbol)
        QueueAroundMoves(x, y, true);
}

void ClassicStrategies::QueueAroundMoves(std::uint8_t x, std::uint8_t y, bool mark)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const int nx = x + dx;
            const int ny = y + dy;
            // Only covered squares are moves; Square keeps flags, numbers
            // and places off the board out.
            if (board_.Square(nx, ny) != MSI_BLANK) continue;
            const auto moveX = static_cast<std::uint8_t>(nx);
            const auto moveY = static_cast<std::uint8_t>(ny);
            // A square queued earlier in the turn keeps its first action.
            if (!queue_.Add(moveX, moveY, mark)) continue;
            if (trace_.details)
                Log(FormatLine("     Added move: (%u, %u) to %s",
                               {moveX, moveY, IfThenStr(mark, "mark as mine", "uncover")}));
        }
}
