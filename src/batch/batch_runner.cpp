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
#include "solver/unreadable_turn.h"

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
    case PassedOverWindow::Reason::Covered:
        return passedOver + "the game window is covered by another window that the window manager keeps above it.";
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

namespace {

// The screen's one player, held for the length of a batch.
class PlayerClaim {
public:
    explicit PlayerClaim(Desktop& desktop) : desktop_(desktop), held_(desktop.ClaimPlayer()) {}
    ~PlayerClaim()
    {
        if (held_) desktop_.ReleasePlayer();
    }
    PlayerClaim(const PlayerClaim&) = delete;
    PlayerClaim& operator=(const PlayerClaim&) = delete;
    bool held() const { return held_; }

private:
    Desktop& desktop_;
    bool held_;
};

// Why the game could not be had, in the words of the system it runs on: the
// X11 desktop starts winmine.exe from a search of its own and in the folder
// WINDIR names (else this program's), Windows from its own search.
std::string NoGameWindowLine(const BatchOutcome& outcome)
{
    switch (outcome.searchEnd) {
    case TDemineurInteractor::SearchEnd::TimeBound:
        return FormatLine("No game window: the search for it was stopped after %u seconds and %u windows (too many "
                          "windows, or windows that change faster than it can look at them); no game was started.",
                          {TDemineurInteractor::kSearchTimeoutMs / 1000, outcome.searchWindows});
    case TDemineurInteractor::SearchEnd::Complete: break;
    }
    if (outcome.gameUnreadable)
        return "No game window to play: the one open cannot be read (above), and no second game is started beside "
               "it.";
    const std::string none = "No game window: none titled \"Minesweeper\" or \"D\xE9mineur\" is open, and ";
    if (outcome.startFailedIn.empty())
        return none + FormatLine("winmine.exe, once started, showed no window within %u seconds.",
                                 {TDemineurInteractor::kStartWaitMs / 1000});
#ifdef _WIN32
    const std::string folder = "the Windows directory \"" + outcome.startFailedIn + "\"";
    const std::string searched = "this program's folder, the current folder, the system folders, then PATH";
#else
    const std::string folder = "\"" + outcome.startFailedIn + "\" (WINDIR, else this program's folder)";
    const std::string searched = "this program's folder, then ../libexec/demineur beside it, then PATH";
#endif
    switch (outcome.startError) {
    case ERROR_FILE_NOT_FOUND: return none + "winmine.exe was not found (looked for in " + searched + ").";
    case ERROR_DIRECTORY: return none + "winmine.exe could not be started in " + folder + ": no such folder.";
    case ERROR_ACCESS_DENIED:
        return none + "winmine.exe could not be started in " + folder + ": not allowed to enter it or to run the game.";
    default: break;
    }
    return none + "winmine.exe could not be started in " + folder + ".";
}

// A batch started on a locked screen waits for the unlock before it looks
// for the game: no window can be read meanwhile, so the search would pass
// the game's window over (and start another game that it would pass over
// too). It waits as a game does when the screen locks mid-batch: a line at
// each end, no bound of its own, a look every kLockedPauseMs, and the screen
// not yet kept awake (nobody watches it). False when a stop request ended
// it; a display that goes away ends it too (it no longer reads as locked).
bool WaitForUnlockBeforeTheGame(Desktop& desktop, const std::function<bool()>& stopAsked,
                                const std::function<void(const std::string&)>& log)
{
    if (!desktop.ScreenLocked()) return true;
    Emit(log, kScreenLockedLine);
    while (desktop.ScreenLocked()) {
        if (stopAsked()) return false;
        desktop.Sleep(kLockedPauseMs);
    }
    Emit(log, kScreenUnlockedLine);
    return true;
}

} // namespace

std::string BatchEndLine(const BatchOutcome& outcome, std::int64_t games)
{
    const std::int64_t played = outcome.played;
    switch (outcome.end) {
    case BatchEnd::AnotherPlayer: return "Another batch is already playing on this display: this one does not start.";
    case BatchEnd::DisplayGone: return "No game window: the display went away (the window system no longer answers).";
    case BatchEnd::NoGameWindow: return NoGameWindowLine(outcome);
    case BatchEnd::Played: return {};
    case BatchEnd::Stopped:
        return FormatLine("Stopped by request: the batch stops after %u of %u games.", {played, games});
    case BatchEnd::GameWindowLost:
        return FormatLine("The game window is gone: the batch stops after %u of %u games.", {played, games});
    case BatchEnd::NewGameRefused:
        return FormatLine("The game refused the new-game command: the batch stops after %u of %u games.",
                          {played, games});
    case BatchEnd::LevelNotKept:
        return FormatLine("The game's level could not be chosen again: the batch stops after %u of %u games.",
                          {played, games});
    case BatchEnd::GaveUp:
        return FormatLine("The game could not be played %u times in a row: the batch stops after %u of %u games.",
                          {kMaxUnplayableInARow, played, games});
    case BatchEnd::Inconsistency:
        return "INCONSISTENCY!  Playing many games and AI returned that game was still in progress!";
    }
    return {};
}

BatchOutcome RunBatch(Desktop& desktop, const BatchSettings& settings, const BatchCallbacks& callbacks,
                      RandomIndexSource random)
{
    BatchOutcome outcome;
    const std::int64_t n = settings.games;
    const auto& notBegun = callbacks.notBegun ? callbacks.notBegun : callbacks.log;
    const auto& closing = callbacks.closing ? callbacks.closing : callbacks.log;

    // Claimed before the game is looked for: a second player must not
    // start, raise or click the first one's game.
    const PlayerClaim claim(desktop);
    if (!claim.held()) {
        outcome.end = BatchEnd::AnotherPlayer;
        Emit(notBegun, BatchEndLine(outcome, n));
        return outcome;
    }

    const auto stopAsked = [&] { return settings.stopRequested && settings.stopRequested(); };
    if (!WaitForUnlockBeforeTheGame(desktop, stopAsked, callbacks.log)) {
        // No game was looked for, so no solver says whether to sum up: a
        // stop ends as it does during play, with the summary of no game.
        outcome.end = BatchEnd::Stopped;
        Emit(closing, BatchEndLine(outcome, n));
        for (const std::string& line : BatchStatistics().SummaryLines(n)) Emit(closing, line);
        return outcome;
    }

    const ScreenKeptAwake awake(desktop);
    TMinesweeperAI solver(&desktop, std::move(random), settings.levelIndex);
    solver.OnLog = callbacks.trace ? callbacks.trace : callbacks.log;
    // Why a game was abandoned is news for the user, trace or no trace.
    solver.SetGameAbandonedLog(callbacks.log);
    solver.StopRequested = settings.stopRequested;
    if (settings.prepareSolver) settings.prepareSolver(solver);
    // The game is reached through the solver, which asks its interactor.
    TMinesweeperAI& game = solver;
    for (const PassedOverWindow& passed : game.PassedOver()) Emit(callbacks.log, PassedOverLine(passed));
    game.SelectGameMenuItem(settings.levelIndex + 2);

    // A stop asked while the game was looked for or waited for (its start
    // takes up to kStartWaitMs) ends as a stop, whatever the search found.
    if (!game.Connected() && stopAsked()) {
        outcome.end = BatchEnd::Stopped;
        Emit(closing, BatchEndLine(outcome, n));
        if (solver.ShowSummary)
            for (const std::string& line : BatchStatistics().SummaryLines(n)) Emit(closing, line);
        return outcome;
    }
    // Without a game there is no batch to sum up: one line says so.
    if (!game.Connected()) {
        outcome.end = game.DisplayAnswers() ? BatchEnd::NoGameWindow : BatchEnd::DisplayGone;
        outcome.startFailedIn = game.StartFailedIn();
        outcome.startError = game.StartError();
        outcome.searchEnd = game.LastSearchEnd();
        outcome.searchWindows = game.LastSearchWindows();
        outcome.gameUnreadable =
            std::any_of(game.PassedOver().begin(), game.PassedOver().end(), [](const auto& passed) {
                return passed.reason == PassedOverWindow::Reason::Covered ||
                       passed.reason == PassedOverWindow::Reason::FaceUnreadable;
            });
        Emit(notBegun, BatchEndLine(outcome, n));
        return outcome;
    }

    BatchStatistics statistics;
    int unplayableInARow = 0;
    for (std::int64_t i = 1; i <= n && outcome.end == BatchEnd::Played; ++i) {
        if (stopAsked()) {
            outcome.end = BatchEnd::Stopped;
            break;
        }
        // Without a new game the window still shows the game just played, and
        // playing on would count its result again for every later game. The
        // new-game command is sent before the first game as well, so that a
        // game left half played in the window is not counted.
        if (settings.beforeGame) settings.beforeGame(solver, i);
        if (game.NewGame() != MSI_OK && i > 1 && game.GameWindowExists()) {
            outcome.end = BatchEnd::NewGameRefused;
            break;
        }
        if (game.ReadBoardSize() == MSI_OK && !KeepLevel(game, settings.levelIndex, callbacks.log)) {
            outcome.end = BatchEnd::LevelNotKept;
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

        if (result == MSI_PLAYING) {
            outcome.end = stopAsked() ? BatchEnd::Stopped : BatchEnd::Inconsistency;
            break;
        }
        if (result == MSI_ERROR && !game.GameWindowExists()) {
            outcome.end = BatchEnd::GameWindowLost;
            break;
        }
        // A game that cannot be played (it stopped answering, its window is
        // covered or off the screen) is given up by the game loop; when
        // several in a row are, the next would fare no better, and a long
        // batch would spend hours giving up one game after another.
        unplayableInARow = result == MSI_ERROR ? unplayableInARow + 1 : 0;
        const std::int64_t number = n - i;
        const GiveUpCause giveUp = result == MSI_ERROR ? solver.LastGiveUpCause() : GiveUpCause::None;
        statistics.Record(result, elapsed, static_cast<std::int64_t>(up) + c + p, number, giveUp);
        if (solver.ShowEachGame && (result == MSI_WON || result == MSI_LOST))
            Emit(callbacks.log, GameLine(result == MSI_WON, number, elapsed, up, c, p));
        if (callbacks.gameFinished)
            callbacks.gameFinished(GameReport{.number = i,
                                              .games = n,
                                              .result = result,
                                              .playTimeMs = elapsed,
                                              .up = up,
                                              .c = c,
                                              .p = p,
                                              .wonSoFar = statistics.Won(),
                                              .giveUp = giveUp});
        if (unplayableInARow >= kMaxUnplayableInARow) outcome.end = BatchEnd::GaveUp;
    }
    outcome.played = statistics.Played();
    outcome.won = statistics.Won();
    if (outcome.end != BatchEnd::Played) Emit(closing, BatchEndLine(outcome, n));

    if (solver.ShowSummary)
        for (const std::string& line : statistics.SummaryLines(n)) Emit(closing, line);
    return outcome;
}
