// SPDX-License-Identifier: MIT
#include "batch/batch_runner.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "batch/batch_statistics.h"
#include "core/codes.h"
#include "core/log_format.h"
#include "interactor/demineur_interactor.h"
#include "platform/desktop.h"
#include "platform/win_values.h"

namespace {

// The screen is kept awake for as long as the batch runs, as a video player
// keeps it while it plays: the person at the desktop is idle, the program is
// not, and a screen saver or a locker would hide the game. Taken back on
// every way out of the batch, the early ones included.
class ScreenKeptAwake {
public:
    explicit ScreenKeptAwake(Desktop& desktop) : desktop_(desktop)
    {
        desktop_.SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
    }
    ~ScreenKeptAwake() { desktop_.SetThreadExecutionState(ES_CONTINUOUS); }
    ScreenKeptAwake(const ScreenKeptAwake&) = delete;
    ScreenKeptAwake& operator=(const ScreenKeptAwake&) = delete;

private:
    Desktop& desktop_;
};

constexpr int kMaxUnplayableInARow = 3;

void Emit(const std::function<void(const std::string&)>& sink, const std::string& line)
{
    if (sink) sink(line);
}

std::string PassedOverLine(const PassedOverWindow& passed)
{
    const std::string passedOver = "A window titled \"" + passed.title + "\" was passed over: ";
    switch (passed.reason) {
    case PassedOverWindow::Reason::NotRestored: return passedOver + "it is minimised and could not be restored.";
    case PassedOverWindow::Reason::FaceUnreadable:
        return passedOver + "the game's face could not be read in it, even on top (covered by a top-most window, "
                            "off the screen or not answering).";
    case PassedOverWindow::Reason::HeldSmaller:
        return passedOver + "the window manager keeps the window smaller than the game, so the board cannot show "
                            "whole (a tiled window: let it float).";
    case PassedOverWindow::Reason::OffScreen:
        return passedOver + "it lies off the screen, and the window manager did not move it onto it.";
    case PassedOverWindow::Reason::NoGameFace: break;
    }
    return passedOver + "it does not show the game's face, so it is not the game.";
}

// The board of each level the batch can name, by its index.
struct LevelBoard {
    int width;
    int height;
    const char* name;
};
constexpr LevelBoard kLevelBoards[] = {{9, 9, "beginner"}, {16, 16, "intermediate"}, {30, 16, "expert"}};

// A level's command resizes the game's window, and a window manager applies
// the new size when it gets to it: the size is read again, a few times
// 20 ms apart, before it counts as another level's.
constexpr int kSizeChecks = 100;
constexpr std::uint32_t kSizeCheckPauseMs = 20;

bool ShowsLevel(TMinesweeperAI& game, const LevelBoard& level)
{
    return game.GameWidth() == level.width && game.GameHeight() == level.height;
}

bool SettlesOnLevel(TMinesweeperAI& game, const LevelBoard& level)
{
    for (int check = 0; check < kSizeChecks && !ShowsLevel(game, level) && game.GameWindowExists(); ++check) {
        game.Sleep(kSizeCheckPauseMs);
        game.ReadBoardSize();
    }
    return ShowsLevel(game, level);
}

// Keys typed while the game holds the focus reach it, and the batch gives
// the game the focus at every reading: a person typing into another window
// can change the game's level mid-batch. Each new game's board is checked
// against the level the batch names and the level is chosen again when it
// differs. False when the game still shows another board after that.
bool KeepLevel(TMinesweeperAI& game, int levelIndex, const std::function<void(const std::string&)>& log)
{
    if (levelIndex < 0 || levelIndex >= static_cast<int>(std::size(kLevelBoards))) return true;
    const LevelBoard& level = kLevelBoards[levelIndex];
    if (SettlesOnLevel(game, level)) return true;
    if (!game.GameWindowExists()) return true; // the game loop reports a closed game
    Emit(log, FormatLine("The game shows a %u x %u board, not the %s board of %u x %u: the level is chosen again.",
                         {game.GameWidth(), game.GameHeight(), level.name, level.width, level.height}));
    game.SelectGameMenuItem(levelIndex + 2); // a level's command starts a new game
    game.ReadBoardSize();
    return SettlesOnLevel(game, level) || !game.GameWindowExists();
}

} // namespace

BatchOutcome RunBatch(Desktop& desktop, const BatchSettings& settings, const BatchCallbacks& callbacks,
                      RandomIndexSource random)
{
    BatchOutcome outcome;
    const std::int64_t n = settings.games;

    const ScreenKeptAwake awake(desktop);
    TMinesweeperAI solver(&desktop, std::move(random), settings.levelIndex);
    solver.OnLog = callbacks.trace ? callbacks.trace : callbacks.log;
    // Why a game was abandoned is news for the user, trace or no trace.
    solver.SetGameAbandonedLog(callbacks.log);
    solver.StopRequested = settings.stopRequested;
    if (settings.prepareSolver) settings.prepareSolver(solver);
    // The game is reached through the solver, which asks its interactor.
    TMinesweeperAI& game = solver;
    outcome.connected = game.Connected();
    for (const PassedOverWindow& passed : game.PassedOver()) Emit(callbacks.log, PassedOverLine(passed));

    BatchStatistics statistics;
    int unplayableInARow = 0;
    game.SelectGameMenuItem(settings.levelIndex + 2);

    // Without a game there is no batch to sum up: one line says so.
    if (!outcome.connected) {
        outcome.startFailedIn = game.StartFailedIn();
        if (!game.DisplayAnswers())
            Emit(callbacks.log, "No game window: the display went away (the window system no longer answers).");
        else if (!game.StartFailedIn().empty())
            Emit(callbacks.log, "No game window: none titled \"Minesweeper\" or \"D\xE9mineur\" was found, and "
                                "winmine.exe could not be started in the Windows directory \"" +
                                    game.StartFailedIn() +
                                    "\" (missing, not a folder, not allowed, or no winmine.exe to be found).");
        else
            Emit(callbacks.log,
                 FormatLine("No game window: none titled \"Minesweeper\" or \"D\xE9mineur\" was found, and "
                            "winmine.exe could not be started or showed no window within %u seconds.",
                            {TDemineurInteractor::kStartWaitMs / 1000}));
        return outcome;
    }

    const auto stopLine = [&](std::int64_t played) {
        outcome.stopped = true;
        Emit(callbacks.log, FormatLine("Stopped by request: the batch stops after %u of %u games.", {played, n}));
    };
    for (std::int64_t i = 1; i <= n; ++i) {
        if (settings.stopRequested && settings.stopRequested()) {
            stopLine(i - 1);
            break;
        }
        // Without a new game the window still shows the game just played, and
        // playing on would count its result again for every later game. The
        // new-game command is sent before the first game as well, so that a
        // game left half played in the window is not counted.
        if (settings.beforeGame) settings.beforeGame(solver, i);
        if (game.NewGame() != MSI_OK && i > 1 && game.GameWindowExists()) {
            outcome.newGameRefused = true;
            Emit(
                callbacks.log,
                FormatLine("The game refused the new-game command: the batch stops after %u of %u games.", {i - 1, n}));
            break;
        }
        if (game.ReadBoardSize() == MSI_OK && !KeepLevel(game, settings.levelIndex, callbacks.log)) {
            outcome.newGameRefused = true;
            Emit(callbacks.log, FormatLine("The game's level could not be chosen again: the batch stops after %u of "
                                           "%u games.",
                                           {i - 1, n}));
            break;
        }
        game.Sleep(10);
        std::int16_t up = 0;
        std::int16_t c = 0;
        std::int16_t p = 0;
        const std::uint32_t t0 = game.GetTickCount();
        const std::uint8_t result = solver.PlayGame(up, c, p);
        const std::uint32_t t1 = game.GetTickCount();
        // Unsigned: right across the tick counter's wrap. The time the
        // screen was locked is no time of play.
        const std::uint32_t elapsed = t1 - t0 - std::min(t1 - t0, solver.ScreenLockedMs());

        if (result == MSI_PLAYING && settings.stopRequested && settings.stopRequested()) {
            stopLine(i - 1);
            break;
        }
        if (result == MSI_PLAYING) {
            outcome.inconsistency = true;
            Emit(callbacks.log, "INCONSISTENCY!  Playing many games and AI returned that game was still in progress!");
            break;
        }
        if (result == MSI_ERROR && !game.GameWindowExists()) {
            outcome.gameWindowLost = true;
            Emit(callbacks.log,
                 FormatLine("The game window is gone: the batch stops after %u of %u games.", {i - 1, n}));
            break;
        }
        // A game that cannot be played (it stopped answering, its window is
        // covered or off the screen) is given up by the game loop; when
        // several in a row are, the next would fare no better, and a long
        // batch would spend hours giving up one game after another.
        unplayableInARow = result == MSI_ERROR ? unplayableInARow + 1 : 0;
        const std::int64_t number = n - i;
        statistics.Record(result, elapsed, static_cast<std::int64_t>(up) + c + p, number);
        if (solver.ShowEachGame && (result == MSI_WON || result == MSI_LOST))
            Emit(callbacks.log, GameLine(result == MSI_WON, number, elapsed, up, c, p));
        ++outcome.played;
        if (callbacks.gameFinished)
            callbacks.gameFinished(GameReport{.number = i,
                                              .games = n,
                                              .result = result,
                                              .playTimeMs = elapsed,
                                              .up = up,
                                              .c = c,
                                              .p = p,
                                              .wonSoFar = statistics.Won()});
        if (unplayableInARow >= kMaxUnplayableInARow) {
            outcome.gaveUp = true;
            Emit(callbacks.log,
                 FormatLine("The game could not be played %u times in a row: the batch stops after %u of "
                            "%u games.",
                            {kMaxUnplayableInARow, i, n}));
            break;
        }
    }
    outcome.won = statistics.Won();

    if (solver.ShowSummary)
        for (const std::string& line : statistics.SummaryLines(n)) Emit(callbacks.log, line);
    return outcome;
}
