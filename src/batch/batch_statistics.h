// SPDX-License-Identifier: MIT
// The counters of a batch and the summary lines they give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "solver/give_up_cause.h"

class BatchStatistics {
public:
    // One finished game: its result (MSI_WON, MSI_LOST, or any other state
    // for a game given up, which counts in the total time and among the
    // given-up games by its cause, never as a loss), its play time, its
    // moves by strategy, its number in the log and why it was given up.
    void Record(std::uint8_t result, std::uint32_t elapsedMs, std::int64_t moves, std::int64_t number,
                GiveUpCause cause);

    // The summary of the games recorded, one entry per log line, the empty
    // first line included. It speaks of the games played: a batch cut short
    // has no result for the games it never began, so they count neither as
    // losses nor in the time per game. When fewer than the `asked` games
    // were recorded, a last line says how many of them were played. The
    // early-loss lines count the games lost; the games given up have a line
    // of their own, with their causes.
    std::vector<std::string> SummaryLines(std::int64_t asked) const;

    std::int64_t Won() const { return won_; }
    std::int64_t Played() const { return played_; }

private:
    // The line of the games given up, with their causes; empty when none was.
    std::string GivenUpLine() const;

    // Shortest or longest won game; empty until a game is won, so that a
    // game of any length can hold the title.
    struct Record_ {
        std::uint32_t ms = 0;
        std::int64_t game = 0;
    };

    std::int64_t played_ = 0;
    std::int64_t won_ = 0;
    std::int64_t lost_ = 0;
    std::int64_t givenUp_ = 0;
    std::int64_t givenUpUnreadable_ = 0;
    std::int64_t givenUpUnchanged_ = 0;
    std::int64_t givenUpWindowGone_ = 0;
    std::int64_t lossesIn5_ = 0;
    std::int64_t lossesIn10_ = 0;
    std::uint64_t totalMs_ = 0;
    std::optional<Record_> fastest_;
    std::optional<Record_> slowest_;
};

// The line of one finished game ("Game %3u was won in ..."), for a won or
// a lost game; shares of a game without moves are 0.
std::string GameLine(bool won, std::int64_t number, std::uint32_t elapsedMs, std::int64_t up, std::int64_t c,
                     std::int64_t p);
