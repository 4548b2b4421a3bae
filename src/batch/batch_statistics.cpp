// SPDX-License-Identifier: MIT
#include "batch/batch_statistics.h"

#include "core/codes.h"
#include "core/log_format.h"

namespace {

// A share in percent; a zero whole (no moves, no losses, no time) gives 0
// rather than a division by zero.
double Share(double part, double whole)
{
    return whole == 0.0 ? 0.0 : part * 100.0 / whole;
}

} // namespace

void BatchStatistics::Record(std::uint8_t result, std::uint32_t elapsedMs, std::int64_t moves, std::int64_t number)
{
    ++played_;
    totalMs_ += elapsedMs;
    if (result == MSI_WON) {
        // Strict comparisons: of two games of the same length the earlier keeps the title.
        if (!fastest_ || elapsedMs < fastest_->ms) fastest_ = Record_{elapsedMs, number};
        if (!slowest_ || elapsedMs > slowest_->ms) slowest_ = Record_{elapsedMs, number};
        ++won_;
    } else if (result == MSI_LOST) {
        if (moves <= 5) ++lossesIn5_;
        if (moves <= 10) ++lossesIn10_;
    }
}

std::vector<std::string> BatchStatistics::SummaryLines(std::int64_t asked) const
{
    const std::int64_t n = played_;
    const double games = static_cast<double>(n);
    const double total = static_cast<double>(totalMs_);
    const std::int64_t losses = n - won_;
    std::vector<std::string> lines;
    lines.emplace_back();
    lines.push_back(FormatLine("Won %u games out of %u (%f %%)", {won_, n, Share(static_cast<double>(won_), games)}));
    lines.push_back(FormatLine("Took %.3f seconds to play %u games (%.3f games/second = %.3f seconds/game)",
                               {total / 1000.0, n, total == 0.0 ? 0.0 : games * 1000.0 / total,
                                games == 0.0 ? 0.0 : total / (games * 1000.0)}));
    if (fastest_)
        lines.push_back(
            FormatLine("Fastest game (%u) was won in %.4f seconds", {fastest_->game, fastest_->ms / 1000.0}));
    if (slowest_)
        lines.push_back(
            FormatLine("Slowest game (%u) was won in %.4f seconds", {slowest_->game, slowest_->ms / 1000.0}));
    if (won_ != n) {
        const double l = static_cast<double>(losses);
        lines.push_back(FormatLine("%u of %u (%.1f%%) losses occurred within the first 5 moves ",
                                   {lossesIn5_, losses, Share(static_cast<double>(lossesIn5_), l)}));
        lines.push_back(FormatLine("%u of %u (%.1f%%) losses occurred within the first 10 moves",
                                   {lossesIn10_, losses, Share(static_cast<double>(lossesIn10_), l)}));
    }
    if (n < asked) lines.push_back(FormatLine("Played %u of the %u games asked for.", {n, asked}));
    return lines;
}

std::string GameLine(bool won, std::int64_t number, std::uint32_t elapsedMs, std::int64_t up, std::int64_t c,
                     std::int64_t p)
{
    const std::int64_t moves = up + c + p;
    const double m = static_cast<double>(moves);
    return FormatLine(won ? "Game %3u was won in %.3f seconds (UP =%.1f%%, C =%.1f%%, P =%.1f%%, moves=%u)"
                          : "Game %3u was lost in %.3f seconds (UP =%.1f%%, C =%.1f%%, P =%.1f%%, moves=%u)",
                      {number, elapsedMs / 1000.0, Share(static_cast<double>(up), m), Share(static_cast<double>(c), m),
                       Share(static_cast<double>(p), m), moves});
}
