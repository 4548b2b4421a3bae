// GetSymbol over a whole expert board: every call repaints the window and
// fetches a device context of its own, so this is the cost of one snapshot
// of the board as the solver takes it each turn.
//
//   demineur_bench_interactor [--benchmark_repetitions=N]
//
// The X11 runs need an X server (scripts/with-xvfb.sh) and winmine.exe
// beside this program; they are skipped without them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/codes.h"
#include "interactor/demineur_interactor.h"
#include "platform/sim/sim_desktop.h"
#ifdef DEMINEUR_BENCH_X11
#include "platform/x11/x11_desktop.h"
#endif

namespace {

constexpr int kExpertSquares = 30 * 16;
constexpr int kExpertMenuPosition = 4;

// Reads every square of the board once; answers how many were unreadable.
int ReadWholeBoard(TDemineurInteractor& interactor)
{
    int unreadable = 0;
    for (std::uint8_t y = 0; y < interactor.Height; ++y)
        for (std::uint8_t x = 0; x < interactor.Width; ++x)
            unreadable += interactor.GetSymbol(x, y) == MSI_ERROR;
    return unreadable;
}

// Time per board is the benchmark's own time; this adds the time per square.
void ReportPerSquare(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kExpertSquares);
    state.counters["per_square"] =
        benchmark::Counter(kExpertSquares, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GetSymbolExpertBoard_Sim(benchmark::State& state)
{
    SimDesktop sim;
    sim.SetRecording(false);
    sim.OpenGameWindow({.level = GameLevel::Expert, .seed = 1});
    TDemineurInteractor interactor(sim);
    if (interactor.ReadBoardSize() != MSI_OK || interactor.Width != 30 || interactor.Height != 16) {
        state.SkipWithError("the sim game did not read as an expert board");
        return;
    }
    interactor.ClickSquare(15, 8, false); // a board with numbers, not only covered squares
    for (auto _ : state) benchmark::DoNotOptimize(ReadWholeBoard(interactor));
    ReportPerSquare(state);
}
BENCHMARK(BM_GetSymbolExpertBoard_Sim)->Unit(benchmark::kMillisecond);

#ifdef DEMINEUR_BENCH_X11
// Connects to the running game, or starts winmine.exe as the program does.
void BM_GetSymbolExpertBoard_X11(benchmark::State& state)
{
    std::string error;
    std::unique_ptr<X11Desktop> desktop = X11Desktop::Open(nullptr, &error);
    if (!desktop) {
        state.SkipWithError(("no X server: " + error).c_str());
        return;
    }
    TDemineurInteractor interactor(*desktop);
    if (interactor.Handle == 0) {
        state.SkipWithError("no game window (is winmine.exe beside this program?)");
        return;
    }
    interactor.SelectGameMenuItem(kExpertMenuPosition);
    if (interactor.ReadBoardSize() != MSI_OK || interactor.Width != 30 || interactor.Height != 16) {
        state.SkipWithError("the game did not read as an expert board");
        return;
    }
    interactor.ClickSquare(15, 8, false);
    int unreadable = 0;
    for (auto _ : state) unreadable += ReadWholeBoard(interactor);
    if (unreadable != 0) state.SkipWithError("squares read as MSI_ERROR");
    ReportPerSquare(state);
}
BENCHMARK(BM_GetSymbolExpertBoard_X11)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();
