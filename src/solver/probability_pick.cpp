// SPDX-License-Identifier: MIT
// Probability pick, the only guess: every covered square gets an estimate
// of its chance to hold a mine, the squares with the lowest estimate (at most
// 1.0) are the candidates, and one of them, drawn at random, is uncovered.
#include "solver/minesweeper_ai.h"

#include "core/codes.h"
#include "core/log_format.h"

std::uint8_t TMinesweeperAI::PickByProbability()
{
    // The queue holds the candidates: the covered squares met so far whose
    // estimate equals the best one. The caller hands it over empty.
    double best = 1.0;
    // Column by column from the left, each column from the top.
    for (int x = 0; x < Width; ++x)
        for (int y = 0; y < Height; ++y) {
            if (GetSquare(x, y) != MSI_BLANK) continue;
            const auto sx = static_cast<std::uint8_t>(x);
            const auto sy = static_cast<std::uint8_t>(y);
            const std::uint8_t uncovered = CountUncoveredAround(sx, sy);
            const double estimate =
                uncovered > 0 ? LocalProbability(sx, sy) : static_cast<double>(MinesLeft) / static_cast<double>(Blanks);
            // Exact comparisons: only the very same value ties.
            if (estimate < best) {
                Queue.Clear();
                Queue.Add(sx, sy, false);
                best = estimate;
                if (LogDetails) Log(FormatLine("New lowest probability (%u,%u)=%g", {sx, sy, estimate}));
            } else if (estimate == best) {
                Queue.Add(sx, sy, false);
            }
            if (LogWindow)
                Log(FormatLine("Square %u,%u has probability %g (%u uncoverd)", {sx, sy, estimate, uncovered}));
        }

    if (Queue.Count >= 2) {
        const auto count = static_cast<std::uint32_t>(Queue.Count);
        // An injected source that answers out of range still picks a candidate.
        const auto index = static_cast<std::int32_t>(random_(count) % count);
        const TMove* chosen = Queue.Item(index);
        const std::uint8_t cx = chosen->X;
        const std::uint8_t cy = chosen->Y;
        if (LogSteps)
            Log(FormatLine("     ... Added move: %u, %u for uncovering to queue (probability of %g)", {cx, cy, best}));
        Queue.Clear();
        Queue.Add(cx, cy, false);
    }
    return AI_PROBABILITY;
}

double TMinesweeperAI::LocalProbability(std::uint8_t x, std::uint8_t y)
{
    // The mean, over the numbers around the square, of the share of each
    // number's covered neighbours that would still have to be mines.
    double sum = 0.0;
    std::uint8_t numbers = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const int nx = x + dx;
            const int ny = y + dy;
            const std::uint8_t symbol = GetSquare(nx, ny);
            if (symbol < 1 || symbol > 8) continue;
            std::uint8_t blanks = 0;
            std::uint8_t flags = 0;
            CountAround(static_cast<std::uint8_t>(nx), static_cast<std::uint8_t>(ny), blanks, flags);
            // Always at least 1 (the square itself) when the square is covered.
            if (blanks == 0) continue;
            // More flags than the number wraps in 8 bits (1 - 2 gives 255),
            // which pushes the estimate far above 1.0.
            const auto missing = static_cast<std::uint8_t>(symbol - flags);
            sum += static_cast<double>(missing) / static_cast<double>(blanks);
            ++numbers;
        }
    if (sum == 0.0) return 1.0;
    return sum / numbers;
}
