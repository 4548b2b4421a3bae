// SPDX-License-Identifier: MIT
// The series of a batch for the view's "Série" page: each game's result and
// time as it comes in, the running win rate and its 95% interval.
#pragma once

#include <cstdint>
#include <vector>

struct SeriesGame {
    bool won = false;
    std::uint32_t playTimeMs = 0;
};

struct WinRate {
    double rate = 0.0; // won over played; 0 before the first game
    double low = 0.0;  // the Wilson score interval at 95%
    double high = 0.0;
};

// The Wilson score interval of won out of games (0 games: all zero).
WinRate WilsonInterval(std::int64_t won, std::int64_t games);

class BatchSeries {
public:
    void Clear() { games_.clear(); }
    void Add(SeriesGame game) { games_.push_back(game); }
    const std::vector<SeriesGame>& Games() const { return games_; }
    // The win rate after the first `played` games (1 to their count).
    WinRate RateAfter(std::size_t played) const;
    // The mean play time of the games so far, in milliseconds.
    double MeanTimeMs() const;

private:
    std::vector<SeriesGame> games_;
};
