// SPDX-License-Identifier: MIT
// Contradiction search: for each covered square on the frontier, suppose it
// is a mine and look, inside a 7 by 7 window centred on it, for a number that
// would then need more mines than it has covered squares left. Such a number
// proves the square safe. The search stops at the first square so proved.
#include "solver/classic_strategies.h"

#include "core/codes.h"
#include "core/log_format.h"

namespace {

// Values of the window h besides the copied symbols.
constexpr std::int32_t kCoveredInWindow = -128; // covered, not shown to be safe
constexpr std::int32_t kSafeIfMine = -2;        // covered, safe if the tested square is a mine
constexpr std::int32_t kMineInWindow = -1;      // the tested square, or a flag
constexpr std::int32_t kReach = 3;              // the window spans -3 .. 3 around the tested square

int WindowIndex(int dx, int dy)
{
    return (dy + kReach) * 7 + (dx + kReach);
}

bool InWindow(int dx, int dy)
{
    return dx >= -kReach && dx <= kReach && dy >= -kReach && dy <= kReach;
}

bool IsNumber(std::uint8_t symbol)
{
    return symbol >= 1 && symbol <= 8;
}

// A number at (dx, dy) touches the tested square when it is one of its eight
// neighbours; the tested square itself is covered, never a number.
bool TouchesTested(int dx, int dy)
{
    return dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
}

// Calls visit(dx, dy, blanks, flags) for every number of the board in the
// window around (x, y), rows from the top, each row from the left, with the
// covered and flagged squares around it. The board, not the window, says
// what is a number: a window entry may already hold a lowered count.
template <typename Visit>
void ForEachNumberInWindow(const BoardSnapshot& board, std::uint8_t x, std::uint8_t y, Visit visit)
{
    for (int dy = -kReach; dy <= kReach; ++dy)
        for (int dx = -kReach; dx <= kReach; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (!IsNumber(board.Square(nx, ny))) continue;
            std::uint8_t blanks = 0;
            std::uint8_t flags = 0;
            board.CountAround(static_cast<std::uint8_t>(nx), static_cast<std::uint8_t>(ny), blanks, flags);
            visit(dx, dy, blanks, flags);
        }
}

// Calls visit(index) for the window index of every neighbour of (dx, dy)
// that lies in the window, the column offset in the outer loop.
template <typename Visit>
void ForEachNeighbourInWindow(int dx, int dy, Visit visit)
{
    for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b) {
            if (a == 0 && b == 0) continue;
            if (!InWindow(dx + a, dy + b)) continue;
            visit(WindowIndex(dx + a, dy + b));
        }
}

} // namespace

std::uint8_t ClassicStrategies::FindContradictions()
{
    // Row by row from the top, each row from the left.
    for (int y = 0; y < board_.height; ++y)
        for (int x = 0; x < board_.width; ++x) {
            const auto sx = static_cast<std::uint8_t>(x);
            const auto sy = static_cast<std::uint8_t>(y);
            const std::uint8_t symbol = board_.Square(x, y);
            const std::uint8_t uncovered = board_.CountUncoveredAround(sx, sy);
            if (symbol != MSI_BLANK || uncovered == 0) continue;
            if (trace_.details) Log(FormatLine("Square %u, %u is blank and has %u uncovered ...", {sx, sy, uncovered}));
            FillWindow(sx, sy);
            AssumeMine(sx, sy);
            if (CheckWindow(sx, sy) == AI_CONTRADICTION) return AI_CONTRADICTION;
        }
    return 0;
}

void ClassicStrategies::FillWindow(std::uint8_t x, std::uint8_t y)
{
    for (int dy = -kReach; dy <= kReach; ++dy)
        for (int dx = -kReach; dx <= kReach; ++dx) {
            const std::uint8_t symbol = board_.Square(x + dx, y + dy);
            std::int32_t value = symbol;
            if (dx == 0 && dy == 0)
                value = kMineInWindow; // the hypothesis
            else if (symbol == MSI_FLAG)
                value = kMineInWindow;
            else if (symbol == AI_ERROR)
                value = 0;
            else if (symbol == MSI_BLANK)
                value = kCoveredInWindow;
            h_[WindowIndex(dx, dy)] = value;
        }
}

void ClassicStrategies::AssumeMine(std::uint8_t x, std::uint8_t y)
{
    ForEachNumberInWindow(board_, x, y, [this](int dx, int dy, std::uint8_t, std::uint8_t flags) {
        std::int32_t& remaining = h_[WindowIndex(dx, dy)];
        remaining -= flags;
        if (TouchesTested(dx, dy)) remaining -= 1;
        if (remaining != 0) return;
        // All this number's mines are placed: its covered neighbours in the
        // window would be safe.
        ForEachNeighbourInWindow(dx, dy, [this](int index) {
            if (h_[index] == kCoveredInWindow) h_[index] = kSafeIfMine;
        });
    });
}

std::uint8_t ClassicStrategies::CheckWindow(std::uint8_t x, std::uint8_t y)
{
    queue_.Clear();
    bool contradiction = false;
    ForEachNumberInWindow(board_, x, y, [&](int dx, int dy, std::uint8_t blanks, std::uint8_t) {
        // The covered squares left for this number's mines; it never goes
        // below 0.
        std::uint8_t free = blanks;
        ForEachNeighbourInWindow(dx, dy, [&](int index) {
            if (h_[index] == kSafeIfMine && free > 0) --free;
        });
        if (TouchesTested(dx, dy) && free > 0) --free;
        if (h_[WindowIndex(dx, dy)] > static_cast<std::int32_t>(free)) {
            if (trace_.steps)
                Log(FormatLine("     ... Contradiction found!  Added move: %u,%u for uncovering to queue", {x, y}));
            queue_.Add(x, y, false);
            contradiction = true;
        }
    });
    return contradiction ? AI_CONTRADICTION : 0;
}
