// SPDX-License-Identifier: MIT
#include "strength_table.h"

#include <cmath>

namespace {

// Wilson score interval for a proportion, 95%.
void Wilson(long won, long games, double& low, double& high)
{
    const double z = 1.959964;
    const double n = static_cast<double>(games);
    const double p = static_cast<double>(won) / n;
    // The centre is pulled from p towards one half, the more so the fewer the games. 50 won of 100
    // give 0.5 ± 0.096, about 0.404 to 0.596; none won gives a low end of 0 but a high end above
    // it.
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    low = centre - half;
    high = centre + half;
}

// The q-quantile of the decisions, in milliseconds: the value at place
// q × (count − 1) in increasing order.
double QuantileMs(const std::map<long long, long>& us, double q)
{
    long total = 0;
    for (const auto& [value, count] : us) total += count;
    if (total == 0) return 0;
    // The cast rounds the place down: of 10 decisions, q = 0.99 gives 8.91, so place 8, the ninth
    // smallest.
    const auto at = static_cast<long>(q * static_cast<double>(total - 1));
    long seen = 0;
    for (const auto& [value, count] : us) {
        seen += count;
        // Places count from 0, so the value holding place at is the first whose running count
        // exceeds it. With 1000 us three times and 2000 us once, the median's place is 1 and the
        // result 1.0 ms.
        if (seen > at) return static_cast<double>(value) / 1000.0;
    }
    return 0;
}

} // namespace

void LevelCounts::AddDecision(double ms)
{
    ++decisionUs[std::llround(ms * 1000.0)];
}

void LevelCounts::Add(const LevelCounts& other)
{
    games += other.games;
    won += other.won;
    up += other.up;
    c += other.c;
    p += other.p;
    seconds += other.seconds;
    // Counts add up per microsecond value, so quantiles of the sum are those of all decisions
    // together, not an average of the parts' quantiles.
    for (const auto& [us, count] : other.decisionUs) decisionUs[us] += count;
}

void PrintTableHeader(std::FILE* out, bool strong)
{
    std::fprintf(out, "| level | games | won | win rate (95%% interval) | UP | C | P | games/s |%s\n",
                 strong ? " decision ms: median / 99% / worst |" : "");
    std::fprintf(out, "|---|---|---|---|---|---|---|---|%s\n", strong ? "---|" : "");
}

void PrintRow(std::FILE* out, const char* level, const LevelCounts& t, bool strong)
{
    double low = 0, high = 0;
    // Needs at least one game: the interval and the win rate both divide by t.games.
    Wilson(t.won, t.games, low, high);
    const double moves = static_cast<double>(t.up + t.c + t.p);
    std::fprintf(out, "| %s | %ld | %ld | %.2f%% (%.2f-%.2f%%) | %.1f%% | %.1f%% | %.1f%% | %.0f |", level, t.games,
                 t.won, 100.0 * t.won / t.games, 100 * low, 100 * high, 100 * t.up / moves, 100 * t.c / moves,
                 100 * t.p / moves, t.seconds > 0 ? t.games / t.seconds : 0.0);
    if (strong) {
        // The map is ordered, so its last key is the slowest decision; an empty map has no last
        // key to read.
        const double worst = t.decisionUs.empty() ? 0 : static_cast<double>(t.decisionUs.rbegin()->first) / 1000.0;
        std::fprintf(out, " %.3f / %.3f / %.1f |", QuantileMs(t.decisionUs, 0.5), QuantileMs(t.decisionUs, 0.99),
                     worst);
    }
    std::fprintf(out, "\n");
    std::fflush(out);
}
