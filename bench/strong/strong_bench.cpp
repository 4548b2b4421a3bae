// SPDX-License-Identifier: MIT
// The cost of one guess of the strong engine on an expert board (30 by 16,
// 99 mines), with and without the think mode: the board is the first guess
// on the frontier of a seeded game played by the engine itself (one that
// its endgame search does not decide), so the playouts start early and run
// nearly whole games.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>

#include "core/codes.h"
#include "core/split_mix64.h"
#include "game/field.h"
#include "strong/strong_engine.h"
#include "support/field_board.h"

namespace {

// The first guess of a game after its first two moves, from the first seed
// that reaches one; nullopt when none does.
std::optional<StrongBoard> GuessBoard()
{
    for (std::int64_t game = 1; game <= 50; ++game) {
        std::uint64_t rng = GameStreamSeed(2024, game, SeedStream::Mines);
        Field field = Field::WithRandomMines(30, 16, 99, rng);
        StrongEngine engine;
        int guesses = 0;
        for (int turn = 0; turn < 2000 && !field.Over(); ++turn) {
            const StrongBoard board = BoardFromField(field);
            const StrongTurn t = engine.Decide(board);
            if (t.kind == StrongKind::Guess && ++guesses == 3) return board;
            for (const StrongMove& m : t.moves) field.Uncover(m.x, m.y);
        }
    }
    return std::nullopt;
}

void Guess(benchmark::State& state, int playouts)
{
    const std::optional<StrongBoard> board = GuessBoard();
    if (!board) {
        state.SkipWithError("no game reached a third guess");
        return;
    }
    StrongSettings settings;
    settings.thinkPlayouts = playouts;
    StrongEngine engine(settings);
    // The engine's own first uncover, as in the game.
    StrongBoard empty = *board;
    empty.squares.assign(empty.squares.size(), MSI_BLANK);
    empty.minesLeft = 99;
    engine.Decide(empty);
    for (auto _ : state) benchmark::DoNotOptimize(engine.Decide(*board));
}

void BM_Guess(benchmark::State& state)
{
    Guess(state, 0);
}
BENCHMARK(BM_Guess)->Unit(benchmark::kMillisecond);

void BM_GuessThinking(benchmark::State& state)
{
    Guess(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_GuessThinking)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
