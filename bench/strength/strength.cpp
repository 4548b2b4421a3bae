// SPDX-License-Identifier: MIT
// The solver's strength and speed on the sim desktop, through the whole
// pixel path: win rate per level with a 95% interval, the share of moves
// by each strategy, and games per second of real time on one core.
//
//   demineur_strength [games per level, default 2000] [seed, default 1]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "batch/batch_runner.h"
#include "core/codes.h"
#include "core/split_mix64.h"
#include "sim/sim_desktop.h"

namespace {

struct Totals {
    long games = 0;
    long won = 0;
    long up = 0;
    long c = 0;
    long p = 0;
    double seconds = 0.0;
};

// One batch of the runner per level, on a sim desktop that starts the game
// itself as a fresh machine would; the reports carry each game's moves.
Totals Play(int levelIndex, long games, std::uint64_t seed)
{
    SimDesktop sim;
    sim.SetRecording(false);
    SimDesktop::GameWindowOptions options;
    options.seed = StreamSeed(seed, SeedStream::Mines);
    sim.RegisterProgram("winmine.exe", SimDesktop::GameProgram(options));

    Totals totals;
    BatchSettings settings;
    settings.games = static_cast<std::int32_t>(games);
    settings.levelIndex = levelIndex;
    BatchCallbacks callbacks;
    callbacks.log = [](const std::string&) {};
    callbacks.gameFinished = [&totals](const GameReport& report) {
        ++totals.games;
        if (report.result == MSI_WON) ++totals.won;
        totals.up += report.up;
        totals.c += report.c;
        totals.p += report.p;
    };
    const auto start = std::chrono::steady_clock::now();
    RunBatch(sim, settings, callbacks, SeededRandom(StreamSeed(seed, SeedStream::Solver)));
    totals.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return totals;
}

// Wilson score interval for a proportion, 95%.
void Wilson(long won, long games, double& low, double& high)
{
    const double z = 1.959964;
    const double n = static_cast<double>(games);
    const double p = static_cast<double>(won) / n;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    low = centre - half;
    high = centre + half;
}

} // namespace

int main(int argc, char** argv)
{
    const long games = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    if (games < 1 || games > 1000000) {
        std::fprintf(stderr, "usage: demineur_strength [games per level] [seed]\n");
        return 2;
    }
    const char* names[] = {"beginner", "intermediate", "expert"};
    std::printf("| level | games | won | win rate (95%% interval) | UP | C | P | games/s |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (int level = 0; level < 3; ++level) {
        const Totals t = Play(level, games, seed);
        double low = 0, high = 0;
        Wilson(t.won, t.games, low, high);
        const double moves = static_cast<double>(t.up + t.c + t.p);
        std::printf("| %s | %ld | %ld | %.1f%% (%.1f-%.1f%%) | %.1f%% | %.1f%% | %.1f%% | %.0f |\n", names[level],
                    t.games, t.won, 100.0 * t.won / t.games, 100 * low, 100 * high, 100 * t.up / moves,
                    100 * t.c / moves, 100 * t.p / moves, t.games / t.seconds);
    }
    return 0;
}
