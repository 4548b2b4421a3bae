// SPDX-License-Identifier: MIT
#include "batch/batch_statistics.h"

#include "core/codes.h"
#include "core/log_format.h"

namespace {

// A share in percent; a zero whole (no moves, no losses, no time) gives 0
// rather than a division by zero.
double Share(double part, double whole)
{
    // Multiplying by 100 before dividing gives the percentage directly: 3 of 12 is 300 / 12 = 25.
    return whole == 0.0 ? 0.0 : part * 100.0 / whole;
}

} // namespace

// Each call raises played_ and exactly one of won_, lost_ and givenUp_, so played_ stays their
// sum. SummaryLines works from these running counters alone; no game is kept, apart from the time
// and number of the fastest and slowest wins.
void BatchStatistics::Record(std::uint8_t result, std::uint32_t elapsedMs, std::int64_t moves, std::int64_t number,
                             GiveUpCause cause)
{
    ++played_;
    totalMs_ += elapsedMs;
    if (result == MSI_WON) {
        // Strict comparisons: of two games of the same length the earlier keeps the title.
        if (!fastest_ || elapsedMs < fastest_->ms) fastest_ = Record_{elapsedMs, number};
        // The first win finds both optionals empty and takes both titles, so the two are set
        // together or not at all.
        if (!slowest_ || elapsedMs > slowest_->ms) slowest_ = Record_{elapsedMs, number};
        ++won_;
    } else if (result == MSI_LOST) {
        ++lost_;
        // The two counters overlap: a loss after 4 moves raises both, one after 8 moves only
        // lossesIn10_.
        if (moves <= 5) ++lossesIn5_;
        if (moves <= 10) ++lossesIn10_;
    } else {
        ++givenUp_;
        // A cause that matches none of these three raises givenUp_ alone, so the three counts can
        // add up to less than givenUp_.
        if (cause == GiveUpCause::Unreadable) ++givenUpUnreadable_;
        if (cause == GiveUpCause::BoardUnchanged) ++givenUpUnchanged_;
        if (cause == GiveUpCause::WindowGone) ++givenUpWindowGone_;
    }
}

std::vector<std::string> BatchStatistics::SummaryLines(std::int64_t asked) const
{
    const std::int64_t n = played_;
    const double games = static_cast<double>(n);
    const double total = static_cast<double>(totalMs_);
    std::vector<std::string> lines;
    lines.emplace_back();
    lines.push_back(FormatLine("Won %u games out of %u (%f %%)", {won_, n, Share(static_cast<double>(won_), games)}));
    // With 4 games in 10000 ms this gives 4 * 1000 / 10000 = 0.4 games/second and 10000 / (4 *
    // 1000) = 2.5 seconds/game. Each rate has its own zero check, as games can be recorded with no
    // time elapsed.
    lines.push_back(FormatLine("Took %.3f seconds to play %u games (%.3f games/second = %.3f seconds/game)",
                               {total / 1000.0, n, total == 0.0 ? 0.0 : games * 1000.0 / total,
                                games == 0.0 ? 0.0 : total / (games * 1000.0)}));
    if (fastest_)
        lines.push_back(
            FormatLine("Fastest game (%u) was won in %.4f seconds", {fastest_->game, fastest_->ms / 1000.0}));
    if (slowest_)
        lines.push_back(
            FormatLine("Slowest game (%u) was won in %.4f seconds", {slowest_->game, slowest_->ms / 1000.0}));
    if (lost_ > 0) {
        const double l = static_cast<double>(lost_);
        lines.push_back(FormatLine("%u of %u (%.1f%%) losses occurred within the first 5 moves ",
                                   {lossesIn5_, lost_, Share(static_cast<double>(lossesIn5_), l)}));
        lines.push_back(FormatLine("%u of %u (%.1f%%) losses occurred within the first 10 moves",
                                   {lossesIn10_, lost_, Share(static_cast<double>(lossesIn10_), l)}));
    }
    if (const std::string givenUp = GivenUpLine(); !givenUp.empty()) lines.push_back(givenUp);
    if (n < asked) lines.push_back(FormatLine("Played %u of the %u games asked for.", {n, asked}));
    return lines;
}

std::string BatchStatistics::GivenUpLine() const
{
    if (givenUp_ == 0) return {};
    // A game that could not be played is no loss: the player never got to
    // decide it. The causes are the game loop's, as its lines above name them.
    std::string line = FormatLine(
        givenUp_ == 1 ? "%u game was given up, not lost: " : "%u games were given up, not lost: ", {givenUp_});
    const struct {
        std::int64_t count;
        const char* cause;
    } causes[] = {{givenUpUnreadable_, "the game window could not be read (%u)"},
                  {givenUpUnchanged_, "the board stopped changing (%u)"},
                  {givenUpWindowGone_, "the game window went away (%u)"}};
    // Empty until a cause has been added, so it also tells the check after the loop whether there
    // was one. Counts of 2, 0 and 1 give the first and third causes with one comma between them.
    const char* separator = "";
    for (const auto& [count, cause] : causes) {
        if (count == 0) continue;
        line += separator + FormatLine(cause, {count});
        separator = ", ";
    }
    // Without a known cause the line ends at its colon's place.
    if (separator[0] == '\0') line.resize(line.size() - 2);
    return line + ".";
}

std::string GameLine(bool won, std::int64_t number, std::uint32_t elapsedMs, std::int64_t up, std::int64_t c,
                     std::int64_t p)
{
    // The total is both the whole for the three shares and the last value printed: 6, 3 and 1 give
    // 60%, 30% and 10% of 10 moves.
    const std::int64_t moves = up + c + p;
    const double m = static_cast<double>(moves);
    return FormatLine(won ? "Game %3u was won in %.3f seconds (UP =%.1f%%, C =%.1f%%, P =%.1f%%, moves=%u)"
                          : "Game %3u was lost in %.3f seconds (UP =%.1f%%, C =%.1f%%, P =%.1f%%, moves=%u)",
                      {number, elapsedMs / 1000.0, Share(static_cast<double>(up), m), Share(static_cast<double>(c), m),
                       Share(static_cast<double>(p), m), moves});
}
