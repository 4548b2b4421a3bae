// SPDX-License-Identifier: MIT
// Sources of the index drawn among tied guesses.
#include "solver/minesweeper_ai.h"

#include <chrono>
#include <limits>

#include "core/split_mix64.h"

namespace {

// The generator's state, drawn from by SplitMix64Next.
struct SplitMix64 {
    std::uint64_t state;
    std::uint64_t Next() { return SplitMix64Next(state); }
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
        SplitMix64 engine{static_cast<std::uint64_t>(ticks)};
        return UniformBelow(engine, count);
    };
}

RandomIndexSource SeededRandom(std::uint64_t seed)
{
    return [engine = SplitMix64{seed}](std::uint32_t count) mutable { return UniformBelow(engine, count); };
}
