// SPDX-License-Identifier: MIT
// Probability pick, the only guess: every covered square gets an estimate
// of its chance to hold a mine, the squares with the lowest estimate (at most
// 1.0) are the candidates, and one of them, drawn at random, is uncovered.
#include "solver/classic_strategies.h"

#include "core/codes.h"
#include "core/log_format.h"

std::uint8_t ClassicStrategies::PickByProbability()
{
    // The queue holds the candidates: the covered squares met so far whose
    // estimate equals the best one. The caller hands it over empty.
    double best = 1.0;
    // Column by column from the left, each column from the top.
    for (int x = 0; x < board_.width; ++x)
        for (int y = 0; y < board_.height; ++y) {
            if (board_.Square(x, y) != MSI_BLANK) continue;
            const auto sx = static_cast<std::uint8_t>(x);
            const auto sy = static_cast<std::uint8_t>(y);
            const std::uint8_t uncovered = board_.CountUncoveredAround(sx, sy);
            const double estimate = PickEstimate(sx, sy);
            // Exact comparisons: only the very same value ties.
            if (estimate < best) {
                queue_.Clear();
                queue_.Add(sx, sy, false);
                best = estimate;
                if (trace_.details) Log(FormatLine("New lowest probability (%u,%u)=%g", {sx, sy, estimate}));
            } else if (estimate == best) {
                queue_.Add(sx, sy, false);
            }
            if (trace_.window)
                Log(FormatLine("Square %u,%u has probability %g (%u uncoverd)", {sx, sy, estimate, uncovered}));
        }

    if (queue_.Count >= 2) {
        const auto count = static_cast<std::uint32_t>(queue_.Count);
        // An injected source that answers out of range still picks a candidate.
        const auto index = static_cast<std::int32_t>(random_(count) % count);
        const TMove* chosen = queue_.Item(index);
        const std::uint8_t cx = chosen->X;
        const std::uint8_t cy = chosen->Y;
        if (trace_.steps)
            Log(FormatLine("     ... Added move: %u, %u for uncovering to queue (probability of %g)", {cx, cy, best}));
        queue_.Clear();
        queue_.Add(cx, cy, false);
    }
    return AI_PROBABILITY;
}

double ClassicStrategies::PickEstimate(std::uint8_t x, std::uint8_t y) const
{
    if (board_.CountUncoveredAround(x, y) > 0) return LocalProbability(x, y);
    return static_cast<double>(board_.minesLeft) / static_cast<double>(board_.blanks);
}

std::vector<double> ClassicPickEstimates(const BoardSnapshot& board)
{
    // The estimates read the board alone: the queue, window, sink and
    // source stay untouched.
    TMoveQueue queue;
    ClassicStrategies::Window window = {};
    const TLogEvent sink;
    const RandomIndexSource random;
    const ClassicStrategies strategies(board, TraceSwitches{}, random, queue, window, sink);
    std::vector<double> estimates(static_cast<std::size_t>(board.width) * board.height, -1.0);
    for (std::uint8_t y = 0; y < board.height; ++y)
        for (std::uint8_t x = 0; x < board.width; ++x)
            if (board.Square(x, y) == MSI_BLANK) estimates[board.Index(x, y)] = strategies.PickEstimate(x, y);
    return estimates;
}

double ClassicStrategies::LocalProbability(std::uint8_t x, std::uint8_t y) const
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
            const std::uint8_t symbol = board_.Square(nx, ny);
            if (symbol < 1 || symbol > 8) continue;
            std::uint8_t blanks = 0;
            std::uint8_t flags = 0;
            board_.CountAround(static_cast<std::uint8_t>(nx), static_cast<std::uint8_t>(ny), blanks, flags);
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
