// SPDX-License-Identifier: MIT
// How soon the coach shows a new position: an expert game is clicked
// square after square while a coach looks at it as the window does (every
// 25 ms, on a desktop connection of its own); for each click that changes
// the board, the time from the click to the coach's look that shows the new
// board. Also the cost of one look after a change. Needs DISPLAY.
//   demineur_coach_delay [CLICKS] [classic|strong]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/game_coach.h"
#include "x11_bench_session.h"

namespace {

using Clock = std::chrono::steady_clock;

double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

} // namespace

int main(int argc, char* argv[])
{
    const int clicks = argc > 1 ? std::atoi(argv[1]) : 40;
    const BatchEngine engine =
        argc > 2 && std::string(argv[2]) == "strong" ? BatchEngine::Strong : BatchEngine::Classic;
    std::string error;
    auto session = X11BenchSession::Start({"--level", "expert", "--seed", "36"}, error);
    if (!session) {
        std::fprintf(stderr, "demineur_coach_delay: %s\n", error.c_str());
        return 1;
    }
    std::mutex mutex;
    std::vector<std::uint8_t> shown; // under mutex
    Clock::time_point shownAt;       // under mutex
    std::vector<double> lookMs;      // under mutex: looks that found a new position
    std::atomic<bool> stop{false};
    std::thread coachThread([&] {
        GameCoach coach([] { return std::unique_ptr<Desktop>(X11Desktop::Open(nullptr, nullptr)); }, engine);
        while (!stop) {
            const Clock::time_point start = Clock::now();
            const GameCoach::Look look = coach.Poll();
            const Clock::time_point end = Clock::now();
            if (look.kind == GameCoach::Look::Kind::Turn) {
                const std::lock_guard<std::mutex> lock(mutex);
                shown = look.turn.squares;
                shownAt = end;
                lookMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            }
            std::this_thread::sleep_until(start + std::chrono::milliseconds(25));
        }
    });
    std::vector<double> delays;
    std::vector<std::uint8_t> before;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < clicks * 4 && static_cast<int>(delays.size()) < clicks; ++i) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            before = shown;
        }
        const int column = (i * 7 + 29) % 30;
        const int row = (i * 5 + 15) % 16;
        const Clock::time_point clicked = Clock::now();
        session->Click(column, row, (i % 3) == 2); // some flags: a change every time the square is covered
        // Waits up to a second for the coach to show a change.
        const Clock::time_point deadline = clicked + std::chrono::seconds(1);
        bool changed = false;
        while (Clock::now() < deadline && !changed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const std::lock_guard<std::mutex> lock(mutex);
            if (shown != before) {
                changed = true;
                delays.push_back(std::chrono::duration<double, std::milli>(shownAt - clicked).count());
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(60)); // a person's pace
        if (!changed) session->Click(0, 0, false);                  // a game over: the next clicks change nothing
    }
    stop = true;
    coachThread.join();
    if (delays.empty()) {
        std::fprintf(stderr, "demineur_coach_delay: no click changed the board\n");
        return 1;
    }
    std::printf("%zu changes: from the click to the coach's view, median %.1f ms, 90%% %.1f ms, max %.1f ms\n",
                delays.size(), Quantile(delays, 0.5), Quantile(delays, 0.9), Quantile(delays, 1.0));
    std::printf("one look that finds a new position: median %.2f ms, max %.2f ms\n", Quantile(lookMs, 0.5),
                Quantile(lookMs, 1.0));
    return 0;
}
