#include "batch/batch_runner.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/codes.h"
#include "core/log_format.h"
#include "interactor/demineur_interactor.h"
#include "platform/desktop.h"

namespace {

// Shortest or longest won game so far; empty until a game is won, so a
// game of any length can hold the title.
struct Record {
    std::uint32_t ms = 0;
    std::int64_t game = 0;
};

double Share(double part, double whole) { return whole == 0.0 ? 0.0 : part * 100.0 / whole; }

void Emit(const std::function<void(const std::string&)>& sink, const std::string& line)
{
    if (sink) sink(line);
}

} // namespace

BatchOutcome RunBatch(Desktop& desktop, const BatchSettings& settings, const BatchCallbacks& callbacks,
                      RandomIndexSource random)
{
    BatchOutcome outcome;
    const std::int64_t n = settings.games;
    if (callbacks.progressPosition) callbacks.progressPosition(0);

    TMinesweeperAI solver(&desktop, std::move(random));
    solver.OnLog = callbacks.trace ? callbacks.trace : callbacks.log;
    if (settings.prepareSolver) settings.prepareSolver(solver);
    TDemineurInteractor& game = *solver.Interactor;
    outcome.connected = game.Handle != 0;

    std::int64_t wonCount = 0;
    std::int64_t lossesIn5 = 0;
    std::int64_t lossesIn10 = 0;
    std::uint64_t totalMs = 0;
    std::optional<Record> fastest;
    std::optional<Record> slowest;

    game.SelectGameMenuItem(settings.levelIndex + 2);
    if (callbacks.progressRange) callbacks.progressRange(0, static_cast<int>(n));

    if (!outcome.connected)
        Emit(callbacks.log, "No game window: none titled \"Minesweeper\" or \"D\xE9mineur\" was found, and "
                            "winmine.exe could not be started or showed no window.");

    for (std::int64_t i = 1; outcome.connected && i <= n; ++i) {
        game.NewGame();
        game.ReadBoardSize();
        desktop.Sleep(10);
        std::int16_t up = 0;
        std::int16_t c = 0;
        std::int16_t p = 0;
        const std::uint32_t t0 = desktop.GetTickCount();
        const std::uint8_t result = solver.PlayGame(up, c, p);
        const std::uint32_t t1 = desktop.GetTickCount();
        const std::uint32_t elapsed = t1 - t0; // unsigned: right across the tick counter's wrap

        if (result == MSI_PLAYING) {
            outcome.inconsistency = true;
            Emit(callbacks.log, "INCONSISTENCY!  Playing many games and AI returned that game was still in progress!");
            break;
        }
        if (result == MSI_ERROR && !desktop.IsWindow(game.Handle)) {
            outcome.gameWindowLost = true;
            Emit(callbacks.log, FormatLine("The game window is gone: the batch stops after %u of %u games.",
                                           {static_cast<std::uint64_t>(i - 1), static_cast<std::uint64_t>(n)}));
            break;
        }
        totalMs += elapsed;
        const std::int64_t moves = static_cast<std::int64_t>(up) + c + p;
        const std::int64_t number = n - i;
        const auto gameLine = [&](const char* templ) {
            const double m = static_cast<double>(moves);
            Emit(callbacks.log, FormatLine(templ, {number, elapsed / 1000.0, Share(up, m), Share(c, m), Share(p, m), moves}));
        };
        if (result == MSI_WON) {
            if (solver.ShowEachGame)
                gameLine("Game %3u was won in %.3f seconds (UP =%.1f%%, C =%.1f%%, P =%.1f%%, moves=%u)");
            if (!fastest || elapsed < fastest->ms) fastest = Record{elapsed, number};
            if (!slowest || elapsed > slowest->ms) slowest = Record{elapsed, number};
            ++wonCount;
        } else if (result == MSI_LOST) {
            if (moves <= 5) ++lossesIn5;
            if (moves <= 10) ++lossesIn10;
            if (solver.ShowEachGame)
                gameLine("Game %3u was lost in %.3f seconds (UP =%.1f%%, C =%.1f%%, P =%.1f%%, moves=%u)");
        }
        ++outcome.played;
        if (callbacks.gameFinished) callbacks.gameFinished(i, wonCount);
        if (callbacks.progressPosition) callbacks.progressPosition(static_cast<int>(i));
        if (callbacks.caption) callbacks.caption(FormatLine("Partie %d/%d", {i, n}));
        if (callbacks.repaint) callbacks.repaint();
    }
    outcome.won = wonCount;

    if (solver.ShowSummary) {
        const double nd = static_cast<double>(n);
        const double total = static_cast<double>(totalMs);
        const std::int64_t losses = n - wonCount;
        Emit(callbacks.log, "");
        Emit(callbacks.log, FormatLine("Won %u games out of %u (%f %%)", {wonCount, n, Share(static_cast<double>(wonCount), nd)}));
        Emit(callbacks.log,
             FormatLine("Took %.3f seconds to play %u games (%.3f games/second = %.3f seconds/game)",
                        {total / 1000.0, n, total == 0.0 ? 0.0 : nd * 1000.0 / total, nd == 0.0 ? 0.0 : total / (nd * 1000.0)}));
        if (fastest)
            Emit(callbacks.log, FormatLine("Fastest game (%u) was won in %.4f seconds", {fastest->game, fastest->ms / 1000.0}));
        if (slowest)
            Emit(callbacks.log, FormatLine("Slowest game (%u) was won in %.4f seconds", {slowest->game, slowest->ms / 1000.0}));
        if (wonCount != n) {
            const double l = static_cast<double>(losses);
            Emit(callbacks.log, FormatLine("%u of %u (%.1f%%) losses occurred within the first 5 moves ",
                                           {lossesIn5, losses, Share(static_cast<double>(lossesIn5), l)}));
            Emit(callbacks.log, FormatLine("%u of %u (%.1f%%) losses occurred within the first 10 moves",
                                           {lossesIn10, losses, Share(static_cast<double>(lossesIn10), l)}));
        }
    }
    return outcome;
}
