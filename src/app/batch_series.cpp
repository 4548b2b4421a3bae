// SPDX-License-Identifier: MIT
#include "app/batch_series.h"

#include <algorithm>
#include <cmath>

// Computes win rates with their interval, and the mean play time, from a batch's games; RateAfter
// counts the wins among the first games and passes them to WilsonInterval, where 5 won out of 10
// give 0.5 between about 0.24 and 0.76.
WinRate WilsonInterval(std::int64_t won, std::int64_t games)
{
    if (games <= 0) return {};
    constexpr double z = 1.959964;
    const auto n = static_cast<double>(games);
    const double p = static_cast<double>(won) / n;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    // With no win or no loss one bound is exactly 0 or 1, and rounding could push it just outside.
    return {p, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

WinRate BatchSeries::RateAfter(std::size_t played) const
{
    // A count beyond the recorded games means all of them.
    played = std::min(played, games_.size());
    const auto won = std::count_if(games_.begin(), games_.begin() + static_cast<std::ptrdiff_t>(played),
                                   [](const SeriesGame& g) { return g.won; });
    return WilsonInterval(won, static_cast<std::int64_t>(played));
}

double BatchSeries::MeanTimeMs() const
{
    if (games_.empty()) return 0.0;
    double total = 0.0;
    for (const SeriesGame& g : games_) total += g.playTimeMs;
    return total / static_cast<double>(games_.size());
}
