// SPDX-License-Identifier: MIT
// The seed streams of a run: the mines and the solver's draws must never
// share a sequence, or the first guess of a game would follow the first
// mine drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "core/split_mix64.h"

namespace {

TEST(SeedStreams, AreReproducibleAndNeverShareASequence)
{
    std::set<std::uint64_t> seen;
    for (std::uint64_t seed = 0; seed < 2000; ++seed) {
        std::uint64_t mines = StreamSeed(seed, SeedStream::Mines);
        std::uint64_t solver = StreamSeed(seed, SeedStream::Solver);
        EXPECT_EQ(mines, StreamSeed(seed, SeedStream::Mines));
        // Each stream's first draws differ from the other's and from a
        // generator seeded with the run's seed itself.
        std::uint64_t plain = seed;
        const std::uint64_t plainFirst = SplitMix64Next(plain);
        const std::uint64_t minesFirst = SplitMix64Next(mines);
        const std::uint64_t solverFirst = SplitMix64Next(solver);
        EXPECT_NE(minesFirst, solverFirst) << seed;
        EXPECT_NE(minesFirst, plainFirst) << seed;
        EXPECT_NE(solverFirst, plainFirst) << seed;
        seen.insert(minesFirst);
        seen.insert(solverFirst);
    }
    // No two runs or streams start alike.
    EXPECT_EQ(seen.size(), 4000u);
}

TEST(SplitMix64, GivesTheReferenceSequence)
{
    // The first outputs for state 0, so that a seed replays alike with every
    // compiler and library.
    std::uint64_t state = 0;
    EXPECT_EQ(SplitMix64Next(state), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(SplitMix64Next(state), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(SplitMix64Next(state), 0x06C45D188009454Full);
}

} // namespace
