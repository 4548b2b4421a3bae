// SPDX-License-Identifier: MIT
// Sources of the index drawn among tied guesses.
#include "solver/minesweeper_ai.h"

#include <chrono>
#include <limits>

namespace {

// SplitMix64: small and fast, and it turns neighbouring seeds (clock
// readings a few ticks apart) into unrelated outputs. Being our own, it
// gives the same sequence with every compiler and library, so a seed
// replays alike everywhere.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

// A uniform index below count. Draws from the uneven top of the 64-bit range
// are rejected, so no index is favoured.
std::uint32_t UniformBelow(SplitMix64& engine, std::uint32_t count)
{
    if (count <= 1) return 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t limit = kMax - (kMax % count + 1) % count;
    std::uint64_t value = engine.Next();
    while (value > limit) value = engine.Next();
    return static_cast<std::uint32_t>(value % count);
}

} // namespace

RandomIndexSource ClockSeededRandom()
{
    return [](std::uint32_t count) {
        // Seeded afresh from the clock before every draw.
        const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
        SplitMix64 engine(static_cast<std::uint64_t>(ticks));
        return UniformBelow(engine, count);
    };
}

RandomIndexSource SeededRandom(std::uint64_t seed)
{
    return [engine = SplitMix64(seed)](std::uint32_t count) mutable { return UniformBelow(engine, count); };
}
