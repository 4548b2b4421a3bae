// SPDX-License-Identifier: MIT
// The cost of reading one square of winmine.exe through the X11 desktop,
// measured against one bare X round trip in the same run:
//
//   scripts/with-xvfb.sh build/bin/demineur_bench_x11 [benchmark options]
//
// A square read is the repaint (InvalidateRect + UpdateWindow) and one
// pixel (GetDC + GetPixel + ReleaseDC). The interactor's GetSymbol adds
// SetFocus (which leaves the game's focus alone) and GetClientRect,
// measured as well. Nothing changes the
// game between these reads, so they measure the desktop's path for a
// window known up to date (no handshake, pixels from the cached image);
// the expert snapshot after a click measures a whole turn's reading, with
// the handshakes and images it costs (goal: one of each). The figures are
// reported, never checked. Fifteen interleaved repetitions by default; the
// summary uses their medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_values.h"
#include "screen/game_screen.h"
#include "x11_bench_session.h"

namespace {

constexpr int kColumns = 30;
constexpr int kRows = 16;
constexpr int kSquares = kColumns * kRows;

X11BenchSession* session = nullptr;

// The first probe of square i of the board, cycling over the board.
void ProbeOf(int i, int& x, int& y)
{
    const int square = i % kSquares;
    x = layout::SquareLeft(square % kColumns) + probes::kFirstDx;
    y = layout::SquareTop(square / kColumns) + probes::kFirstDy;
}

void BM_XRoundTrip(benchmark::State& state)
{
    for (auto _ : state) session->RoundTrip();
}
BENCHMARK(BM_XRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_RepaintHandshake(benchmark::State& state)
{
    for (auto _ : state)
        if (!session->Repaint()) state.SkipWithError("the game did not answer a repaint");
}
BENCHMARK(BM_RepaintHandshake)->Unit(benchmark::kMicrosecond);

void BM_PixelRead(benchmark::State& state)
{
    X11Desktop& desktop = session->desktop();
    int i = 0;
    for (auto _ : state) {
        int x = 0;
        int y = 0;
        ProbeOf(i++, x, y);
        const DcHandle dc = desktop.GetDC(session->window());
        benchmark::DoNotOptimize(desktop.GetPixel(dc, x, y));
        desktop.ReleaseDC(session->window(), dc);
    }
}
BENCHMARK(BM_PixelRead)->Unit(benchmark::kMicrosecond);

void BM_SquareRead(benchmark::State& state)
{
    X11Desktop& desktop = session->desktop();
    const WndHandle window = session->window();
    int i = 0;
    for (auto _ : state) {
        int x = 0;
        int y = 0;
        ProbeOf(i++, x, y);
        desktop.InvalidateRect(window, nullptr, 0);
        desktop.UpdateWindow(window);
        const DcHandle dc = desktop.GetDC(window);
        if (desktop.GetPixel(dc, x, y) == CLR_INVALID) state.SkipWithError("a square read as CLR_INVALID");
        desktop.ReleaseDC(window, dc);
    }
}
BENCHMARK(BM_SquareRead)->Unit(benchmark::kMicrosecond);

// The calls of one GetSymbol as the interactor makes them, for the i-th
// square's probe.
void ReadSquareAsTheInteractorDoes(X11Desktop& desktop, WndHandle window, int i)
{
    int x = 0;
    int y = 0;
    ProbeOf(i, x, y);
    desktop.SetFocus(window);
    WinRect rect{};
    desktop.GetClientRect(window, &rect);
    desktop.InvalidateRect(window, &rect, 0);
    desktop.UpdateWindow(window);
    const DcHandle dc = desktop.GetDC(window);
    benchmark::DoNotOptimize(desktop.GetPixel(dc, x, y));
    desktop.ReleaseDC(window, dc);
}

void BM_InteractorSquareRead(benchmark::State& state)
{
    X11Desktop& desktop = session->desktop();
    const WndHandle window = session->window();
    int i = 0;
    for (auto _ : state) ReadSquareAsTheInteractorDoes(desktop, window, i++);
}
BENCHMARK(BM_InteractorSquareRead)->Unit(benchmark::kMicrosecond);

// A turn's snapshot as the game loop takes it: a click (input, so the
// game must be asked again), then the 480 squares read with the
// interactor's calls. Counts what the desktop asked of the server per
// snapshot: the goal is one repaint handshake and one image.
void BM_ExpertSnapshotAfterClick(benchmark::State& state)
{
    X11Desktop& desktop = session->desktop();
    const WndHandle window = session->window();
    const X11Desktop::Counters before = desktop.counters();
    for (auto _ : state) {
        session->Click(0, 0, false); // an uncovered square: the board stays as it is
        for (int i = 0; i < kSquares; ++i) ReadSquareAsTheInteractorDoes(desktop, window, i);
    }
    const X11Desktop::Counters after = desktop.counters();
    const auto perSnapshot = [&](std::uint64_t count) {
        return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
    };
    state.counters["handshakes"] = perSnapshot(after.repaintHandshakes - before.repaintHandshakes);
    state.counters["images"] = perSnapshot(after.imageReads - before.imageReads);
}
BENCHMARK(BM_ExpertSnapshotAfterClick)->Unit(benchmark::kMillisecond);

// Keeps the median of each benchmark (the single run without repetitions)
// in microseconds, for the summary.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && run.run_type == Run::RT_Aggregate) continue;
            const double us = run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (median || !medians_.contains(run.run_name.function_name)) medians_[run.run_name.function_name] = us;
        }
    }

    void PrintSummary() const
    {
        const auto get = [&](const char* name) {
            const auto found = medians_.find(name);
            return found == medians_.end() ? 0.0 : found->second;
        };
        const double roundTrip = get("BM_XRoundTrip");
        if (roundTrip <= 0) return;
        std::printf("\nMedians: round trip %.1f us; repaint handshake %.1f us (%.2f round trips); "
                    "pixel read %.1f us (%.2f)\n",
                    roundTrip, get("BM_RepaintHandshake"), get("BM_RepaintHandshake") / roundTrip, get("BM_PixelRead"),
                    get("BM_PixelRead") / roundTrip);
        std::printf("Square read %.1f us = %.2f round trips (goal: 3.5); an expert board of %d squares %.1f ms\n",
                    get("BM_SquareRead"), get("BM_SquareRead") / roundTrip, kSquares,
                    get("BM_SquareRead") * kSquares / 1000.0);
        std::printf("Interactor's GetSymbol calls %.1f us = %.2f round trips; expert board %.1f ms\n",
                    get("BM_InteractorSquareRead"), get("BM_InteractorSquareRead") / roundTrip,
                    get("BM_InteractorSquareRead") * kSquares / 1000.0);
        std::printf("Expert snapshot after a click (480 squares, interactor's calls) %.3f ms = %.1f round trips\n",
                    get("BM_ExpertSnapshotAfterClick") / 1000.0, get("BM_ExpertSnapshotAfterClick") / roundTrip);
    }

private:
    std::map<std::string, double> medians_;
};

} // namespace

int main(int argc, char** argv)
{
    // Many short repetitions, interleaved at random, so that a change of
    // the machine's load during the run falls on every benchmark alike and
    // the ratios of the medians hold.
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (char* arg : args)
        repetitionsGiven = repetitionsGiven || std::string(arg).starts_with("--benchmark_repetitions");
    std::string defaults[] = {"--benchmark_repetitions=15", "--benchmark_enable_random_interleaving=true",
                              "--benchmark_min_time=0.1", "--benchmark_report_aggregates_only=true"};
    if (!repetitionsGiven)
        for (std::string& option : defaults) args.push_back(option.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    std::string error;
    std::unique_ptr<X11BenchSession> started =
        X11BenchSession::Start({"--level", "expert", "--seed", "1", "--title", "Benchmark"}, error);
    if (!started) {
        std::fprintf(stderr, "demineur_bench_x11: %s (run it under scripts/with-xvfb.sh)\n", error.c_str());
        return 1;
    }
    session = started.get();
    session->Click(15, 8, false); // numbers and empty squares, not only covered ones
    session->Repaint();

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    session = nullptr;
    return 0;
}
