// SPDX-License-Identifier: MIT
// The solver: it reads a snapshot of the board from the game, has the turn
// decided on that snapshot (classic_strategies.h, or another engine), queues
// and clicks the moves, and plays one game to its end. The decision itself
// reads and clicks nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/log_event.h"
#include "interactor/demineur_interactor.h"
#include "solver/classic_strategies.h"
#include "solver/give_up_cause.h"
#include "solver/move_queue.h"

class Desktop;

// Another engine for the decision of each turn: it decides on the snapshot,
// writing trace lines only when trace is true, and answers AI_UNIT_PROPAGATION,
// AI_CONTRADICTION or AI_PROBABILITY with its moves.
using TurnEngine = std::function<TurnDecision(const BoardSnapshot& board, bool trace)>;
// Told of every decided turn, on the solver's thread, after the decision and
// before its moves are clicked: the snapshot decided and what was decided.
using TurnObserver = std::function<void(const BoardSnapshot& board, const TurnDecision& decision)>;

class TMinesweeperAI {
public:
    // With a desktop, the solver creates its interactor, which finds or
    // starts the game at once. Without one (nullptr) it has no game: its
    // board is loaded directly (LoadBoard), for tests and benchmarks. A game
    // that has to be started is started at the level of gameLevelIndex (0
    // beginner, 1 intermediate, 2 expert; any other: the game's own).
    explicit TMinesweeperAI(Desktop* desktop, RandomIndexSource random = ClockSeededRandom(), int gameLevelIndex = -1);
    // The members release the board, the interactor and the queue.
    ~TMinesweeperAI();
    TMinesweeperAI(const TMinesweeperAI&) = delete;
    TMinesweeperAI& operator=(const TMinesweeperAI&) = delete;

    // Board primitives.
    std::uint8_t GetSquare(std::int32_t x, std::int32_t y) const;
    std::uint8_t SetSquare(std::uint8_t x, std::uint8_t y, std::uint8_t symbol);
    std::uint16_t SquareIndex(std::uint8_t x, std::uint8_t y) const;
    void CountAround(std::uint8_t x, std::uint8_t y, std::uint8_t& blanks, std::uint8_t& flags) const;
    std::uint8_t CountUncoveredAround(std::uint8_t x, std::uint8_t y) const;

    // The strategies' steps, each over the snapshot held here, with Queue and
    // h as their queue and window and OnLog as their sink (ClassicStrategies
    // does the work). FindMoves decides through DecideClassicTurn instead.

    // Unit propagation.
    void TryUnitPropagation(std::uint8_t x, std::uint8_t y);
    void QueueAroundMoves(std::uint8_t x, std::uint8_t y, bool mark);

    // Contradiction search.
    std::uint8_t FindContradictions();
    void FillWindow(std::uint8_t x, std::uint8_t y);
    void AssumeMine(std::uint8_t x, std::uint8_t y);
    std::uint8_t CheckWindow(std::uint8_t x, std::uint8_t y);

    // Probability pick.
    std::uint8_t PickByProbability();
    double LocalProbability(std::uint8_t x, std::uint8_t y);

    // Snapshot, decision and game loop.
    std::uint8_t UpdateBoardSize();
    // Reads the counter, the size and every square from the game.
    std::uint8_t GetPlayState();
    // One turn's reading and decision: GetPlayState, then the decision of
    // the snapshot (the three strategies, or the engine set by
    // SetTurnEngine), its moves queued and its lines written. The game loop
    // takes the same two steps, and decides nothing on a snapshot with
    // unreadable squares.
    std::uint8_t FindMoves();
    std::uint8_t ExecuteQueue();
    std::uint8_t PlayGame(std::int16_t& UP, std::int16_t& C, std::int16_t& P);
    // How long the last PlayGame waited for a locked screen, in
    // milliseconds of the tick counter: time in which nothing was played.
    std::uint32_t ScreenLockedMs() const { return screenLockedMs_; }
    // Why the last PlayGame gave its game up; None when it did not.
    GiveUpCause LastGiveUpCause() const { return giveUpCause_; }

    // Loads a board without a game, for tests and benchmarks: one text row
    // per board row, one character per square: '0'-'8' numbers, '.' or ' '
    // covered, '!' or 'F' flagged, '*' a mine shown, '?' unreadable.
    // Blanks is counted from the picture. Answers false for a ragged picture
    // or one over 255 by 255.
    bool LoadBoard(const std::vector<std::string>& rows, std::int16_t minesLeft);

    // The board as the decision sees it: a view of Board and the counts.
    BoardSnapshot Snapshot() const { return {Board, Width, Height, MinesLeft, Blanks}; }

    // From now on every turn is decided by engine instead of the three
    // strategies (an empty engine brings the strategies back).
    void SetTurnEngine(TurnEngine engine) { turnEngine_ = std::move(engine); }
    // A draw from the solver's random source (seeded per game in seeded
    // runs), for a turn engine that needs draws of its own: 0 to count - 1.
    std::uint32_t DrawIndex(std::uint32_t count) { return random_(count); }
    const TurnEngine& CurrentTurnEngine() const { return turnEngine_; }
    // From now on observer hears of each decided turn (empty: nobody).
    void SetTurnObserver(TurnObserver observer) { turnObserver_ = std::move(observer); }
    // The lines that say why a game was abandoned, or that play waits for a
    // locked screen; when unset they go to OnLog with the rest of the
    // trace. A front that hides the trace still shows these.
    void SetGameAbandonedLog(TLogEvent sink) { onGameAbandoned_ = std::move(sink); }

    // The game, for the batch runner: it asks the solver, which asks its
    // interactor. Without an interactor there is no game: not connected,
    // nothing passed over, every command MSI_ERROR, no wait, a clock at 0.
    bool Connected() const { return Interactor && Interactor->Handle != 0; }
    WndHandle GameWindow() const { return Interactor ? Interactor->Handle : 0; }
    const std::vector<PassedOverWindow>& PassedOver() const;
    std::uint8_t SelectGameMenuItem(int position);
    std::uint8_t NewGame();
    std::uint8_t ReadBoardSize();
    // The board size the game window showed at its last ReadBoardSize (0
    // before one): the game's, not the last snapshot's.
    int GameWidth() const { return Interactor ? Interactor->Width : 0; }
    int GameHeight() const { return Interactor ? Interactor->Height : 0; }
    // False once the window system no longer answers.
    bool DisplayAnswers() { return !Interactor || Interactor->DisplayAnswers(); }
    // The Windows directory the game could not be started in; empty when the
    // start was not tried there or did not fail that way.
    std::string StartFailedIn() const { return Interactor ? Interactor->StartFailedIn : std::string(); }
    // The desktop's error code for that start, 0 when it gave none.
    std::uint32_t StartError() const { return Interactor ? Interactor->StartError : 0; }
    // How the last search for the game's window ended, and the windows it
    // looked at.
    TDemineurInteractor::SearchEnd LastSearchEnd() const
    {
        return Interactor ? Interactor->LastSearchEnd : TDemineurInteractor::SearchEnd::Complete;
    }
    std::uint32_t LastSearchWindows() const { return Interactor ? Interactor->LastSearchWindows : 0; }
    bool GameWindowExists();
    void Sleep(std::uint32_t milliseconds);
    std::uint32_t GetTickCount();

    // Trace switches. Construction sets the values below; the decision
    // reads them at each turn, so a test or a front may change them before
    // a game (the tests turn the detail lines on, sim runs of several
    // threads turn ShowSummary off and write one summary of their own).
    bool LogSteps = true;
    bool LogDetails = false;
    bool LogWindow = false;
    bool ShowSummary = true;
    bool ShowEachGame = false;
    bool StopOnGuess = false;

    std::unique_ptr<TDemineurInteractor> Interactor;
    TLogEvent OnLog;
    // Asked at the start of each turn of PlayGame: when it answers true the
    // game is left as it stands and PlayGame answers MSI_PLAYING. The batch
    // runner sets it, so that a batch can be stopped within a turn.
    std::function<bool()> StopRequested;

    std::vector<std::uint8_t> Board; // row after row; empty before the first snapshot
    std::uint8_t Width = 0;
    std::uint8_t Height = 0;
    std::int16_t MinesLeft = 0;
    // 32 bits: a 255 x 255 board has up to 65025 covered squares.
    std::int32_t Blanks = 0;
    TMoveQueue Queue;
    std::int32_t h[49] = {};

private:
    void Log(const std::string& line) const;
    void LogAbandoned(const std::string& line) const;
    TraceSwitches Switches() const;
    // The strategies over this solver's snapshot, queue, window and log.
    ClassicStrategies Strategies(const BoardSnapshot& board);
    // The empty line that opens a turn, then GetPlayState.
    void ReadTurn();
    // The decision of the snapshot: the queue cleared and filled with the
    // decided moves, then their lines written.
    std::uint8_t DecideTurn();
    // Waits while the screen is locked; false when a stop was asked for
    // meanwhile.
    bool WaitWhileScreenLocked();

    RandomIndexSource random_;
    TurnEngine turnEngine_;
    TurnObserver turnObserver_;
    TLogEvent onGameAbandoned_;
    std::uint32_t screenLockedMs_ = 0;
    GiveUpCause giveUpCause_ = GiveUpCause::None;
    // OnLog as the sink the named steps hand to the strategies.
    TLogEvent logSink_;
};
