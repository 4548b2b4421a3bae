// SPDX-License-Identifier: MIT
// What the player's view costs a batch, per turn: expert batches played on
// the X display through the window's presenter, in pairs, one with the
// view watching (each turn's chances made and handed over, a reader taking
// the newest 30 times a second and computing what it would draw) and one
// without, alternately, so that both see the same machine at the same
// time. Prints each pair's milliseconds per turn and the median ratio.
//   demineur_view_cost [PAIRS [GAMES [classic|strong]]]   (needs DISPLAY)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/batch_presenter.h"
#include "app/player_view_model.h"
#include "app/turn_mailbox.h"
#include "platform/x11/x11_desktop.h"
#include "strong/strong_engine.h"

namespace {

using Clock = std::chrono::steady_clock;

// The window's side of the presenter, without a window: it delivers on its
// own thread and counts the turns by their reading's line.
class CountingView : public BatchView {
public:
    explicit CountingView(BatchPresenter*& presenter) : presenter_(presenter) {}
    void WakeUp() override
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
    }
    void AddLogLines(const std::vector<std::string>& lines) override
    {
        for (const std::string& line : lines) turns += line.starts_with("GetPlayState()") ? 1 : 0;
    }
    void ShowWholeLog(const BatchLog&) override {}
    void ShowProgress(int, int) override {}
    void ShowCaption(const std::string&) override {}
    void BatchRunningChanged(bool running) override { ended = !running; }
    // Delivers until the batch ends.
    void Run()
    {
        while (!ended) {
            bool woken = false;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                std::swap(woken, woken_);
            }
            if (woken) presenter_->Deliver();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    long turns = 0;
    bool ended = false;

private:
    BatchPresenter*& presenter_;
    std::mutex mutex_;
    bool woken_ = false;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 10;
    const int games = argc > 2 ? std::atoi(argv[2]) : 5;
    const BatchEngine engine =
        argc > 3 && std::string(argv[3]) == "strong" ? BatchEngine::Strong : BatchEngine::Classic;
    std::string error;
    std::unique_ptr<X11Desktop> desktop = X11Desktop::Open(nullptr, &error);
    if (!desktop) {
        std::fprintf(stderr, "demineur_view_cost: %s\n", error.c_str());
        return 1;
    }
    {
        // The game started once, before any pair: not counted.
        TurnMailbox mailbox;
        BatchPresenter* presenterRef = nullptr;
        CountingView view(presenterRef);
        BatchPresenter presenter(*desktop, view);
        presenterRef = &presenter;
        presenter.Start(1, 2, engine);
        view.Run();
    }
    PlayerTurn sample; // a turn of an open batch, to time the view's work on it
    std::vector<double> ratios;
    std::vector<double> closedMs;
    std::vector<double> openMs;
    std::printf("pair  closed ms/turn  open ms/turn  ratio\n");
    for (int pair = 0; pair < pairs; ++pair) {
        double perTurn[2] = {0, 0};
        for (int open = 0; open < 2; ++open) {
            // Alternate which one goes first, so that a trend favours neither.
            const bool watched = (open == 1) != (pair % 2 == 1);
            TurnMailbox mailbox;
            mailbox.SetWatched(watched);
            BatchPresenter* presenterRef = nullptr;
            CountingView view(presenterRef);
            BatchPresenter presenter(*desktop, view);
            presenterRef = &presenter;
            presenter.SetTurnMailbox(&mailbox);
            std::atomic<bool> stop{false};
            std::size_t drawnSquares = 0;
            std::thread reader([&] {
                std::uint64_t seen = 0;
                while (!stop) {
                    if (const auto turn = mailbox.TakeNewer(seen)) drawnSquares += DrawnViewOf(*turn).squares.size();
                    std::this_thread::sleep_for(std::chrono::milliseconds(33));
                }
            });
            const Clock::time_point start = Clock::now();
            presenter.Start(games, 2, engine);
            view.Run();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            stop = true;
            reader.join();
            std::uint64_t none = 0;
            if (watched)
                if (auto turn = mailbox.TakeNewer(none); turn && turn->moves.size() > 0) sample = *turn;
            perTurn[watched ? 1 : 0] = ms / static_cast<double>(std::max(view.turns, 1L));
            if (watched && drawnSquares == 0) std::fprintf(stderr, "demineur_view_cost: the view drew nothing\n");
        }
        closedMs.push_back(perTurn[0]);
        openMs.push_back(perTurn[1]);
        ratios.push_back(perTurn[1] / perTurn[0]);
        std::printf("%4d  %14.3f  %12.3f  %5.3f\n", pair + 1, perTurn[0], perTurn[1], ratios.back());
    }
    std::printf("median: closed %.3f ms/turn, open %.3f ms/turn, ratio of the pairs %.3f\n", Median(closedMs),
                Median(openMs), Median(ratios));
    // The batch thread's share of the view, on one position: the turn made
    // from the decision (the engine's chances), without the game around it.
    if (!sample.squares.empty()) {
        const BoardSnapshot board{
            sample.squares, static_cast<std::uint8_t>(sample.width), static_cast<std::uint8_t>(sample.height),
            static_cast<std::int16_t>(sample.minesLeft),
            static_cast<std::int32_t>(std::count(sample.squares.begin(), sample.squares.end(), 32))};
        TurnDecision decision;
        decision.kind = sample.kind;
        for (const PlayerMove& m : sample.moves)
            decision.moves.push_back({static_cast<std::uint8_t>(m.x), static_cast<std::uint8_t>(m.y), m.mark});
        constexpr int kRepeats = 200;
        const Clock::time_point start = Clock::now();
        std::size_t sink = 0;
        for (int i = 0; i < kRepeats; ++i) {
            if (engine == BatchEngine::Strong) {
                StrongEngine strong;
                sink += StrongPlayerTurn(strong, board, decision).chance.size();
            } else {
                sink += ClassicPlayerTurn(board, decision).chance.size();
            }
        }
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kRepeats;
        std::printf("a turn for the view made on the batch's thread: %.1f us (%zu squares)\n", us, sink / kRepeats);
    }
    return 0;
}
