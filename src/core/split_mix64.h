// SPDX-License-Identifier: MIT
// SplitMix64, the one generator behind every seeded draw (the stand-in
// game's mines, the solver's tie draws). Small and fast, and it turns
// neighbouring seeds into unrelated outputs; being our own, it gives the
// same sequence with every compiler and library, so a seed replays alike
// everywhere.
#pragma once

#include <cstdint>

// Advances state and answers the next 64 random bits.
inline std::uint64_t SplitMix64Next(std::uint64_t& state)
{
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// What a run's one seed is split into: each draw gets a stream of its own,
// so that the mines and the solver's guesses never share a sequence.
enum class SeedStream : std::uint64_t { Mines = 1, Solver = 2 };

// The seed of one stream of a run seeded with seed.
inline std::uint64_t StreamSeed(std::uint64_t seed, SeedStream stream)
{
    std::uint64_t state = seed ^ (static_cast<std::uint64_t>(stream) * 0xD1B54A32D192ED03ull);
    SplitMix64Next(state);
    return SplitMix64Next(state);
}

// The seed of one stream of one game of a run (games numbered from 1): a
// game plays alike whichever thread or machine plays it, and in whatever
// order.
inline std::uint64_t GameStreamSeed(std::uint64_t seed, std::int64_t game, SeedStream stream)
{
    std::uint64_t state = StreamSeed(seed, stream) ^ (static_cast<std::uint64_t>(game) * 0xA24BAED4963EE407ull);
    SplitMix64Next(state);
    return SplitMix64Next(state);
}
