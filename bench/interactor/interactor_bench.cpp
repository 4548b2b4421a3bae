// SPDX-License-Identifier: MIT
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
#include "sim/sim_desktop.h"
#ifdef DEMINEUR_BENCH_X11
#include "platform/x11/x11_desktop.h"
#include "support/desktop_windows.h"
#endif

namespace {

constexpr int kExpertSquares = 30 * 16;
constexpr int kExpertMenuPosition = 4;

// Reads every square of the board once; answers how many were unreadable.
int ReadWholeBoard(TDemineurInteractor& interactor)
{
    int unreadable = 0;
    for (std::uint8_t y = 0; y < interactor.Height; ++y)
        for (std::uint8_t x = 0; x < interactor.Width; ++x) unreadable += interactor.GetSymbol(x, y) == MSI_ERROR;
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
constexpr int kExitMenuPosition = 6; // the stand-in game's own Exit command

// The X11 desktop and a connected interactor on an expert board, shared by
// the X11 benchmarks: Xvfb resets itself when its last client leaves, so one
// connection serves them all. The game is started as the program starts it
// when none is open, and ended with the session.
class X11Session {
public:
    X11Session()
    {
        desktop_ = X11Desktop::Open(nullptr, &error_);
        if (!desktop_) {
            error_ = "no X server: " + error_;
            return;
        }
        startedGame_ = !AnyGameWindow(*desktop_);
        interactor_ = std::make_unique<TDemineurInteractor>(*desktop_);
        if (interactor_->Handle == 0) {
            error_ = "no game window (is winmine.exe beside this program?)";
            return;
        }
        interactor_->SelectGameMenuItem(kExpertMenuPosition);
        if (interactor_->ReadBoardSize() != MSI_OK || interactor_->Width != 30 || interactor_->Height != 16) {
            error_ = "the game did not read as an expert board";
            return;
        }
        interactor_->ClickSquare(15, 8, false);
    }
    ~X11Session()
    {
        if (startedGame_ && interactor_ && interactor_->Handle != 0) interactor_->SelectGameMenuItem(kExitMenuPosition);
    }
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    // The shared session, or null after marking the benchmark as failed.
    static X11Session* Get(benchmark::State& state)
    {
        static X11Session session;
        if (!session.error_.empty()) {
            state.SkipWithError(session.error_.c_str());
            return nullptr;
        }
        return &session;
    }

    TDemineurInteractor& interactor() { return *interactor_; }
    X11Desktop& desktop() { return *desktop_; }

private:
    std::unique_ptr<X11Desktop> desktop_;
    std::unique_ptr<TDemineurInteractor> interactor_;
    bool startedGame_ = false;
    std::string error_;
};

void BM_GetSymbolExpertBoard_X11(benchmark::State& state)
{
    X11Session* session = X11Session::Get(state);
    if (session == nullptr) return;
    int unreadable = 0;
    for (auto _ : state) unreadable += ReadWholeBoard(session->interactor());
    if (unreadable != 0) state.SkipWithError("squares read as MSI_ERROR");
    ReportPerSquare(state);
}
BENCHMARK(BM_GetSymbolExpertBoard_X11)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: IsWindow, one XGetWindowAttributes (Xlib asks for the
// attributes and the geometry, each a request waited for), against which a
// GetSymbol's repaint and pixel reads compare. GetClientRect would not do:
// the X11 desktop answers it from the window's configure events.
void BM_IsWindowRoundTrips_X11(benchmark::State& state)
{
    X11Session* session = X11Session::Get(state);
    if (session == nullptr) return;
    for (auto _ : state) benchmark::DoNotOptimize(session->desktop().IsWindow(session->interactor().Handle));
}
BENCHMARK(BM_IsWindowRoundTrips_X11)->Unit(benchmark::kMicrosecond)->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();
