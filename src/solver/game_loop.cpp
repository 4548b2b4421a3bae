// SPDX-License-Identifier: MIT
// The solver joined to the game: the snapshot of each turn, the decision of
// the snapshot handed to the classic strategies or another engine, the
// clicks, and the loop that plays one game to its end.
#include <algorithm>
#include <cstdint>
#include <string>

#include "core/codes.h"
#include "core/log_format.h"
#include "interactor/demineur_interactor.h"
#include "solver/minesweeper_ai.h"
#include "solver/unreadable_turn.h"

namespace {

// A game gives up after this many turns in a row whose snapshot is the same
// as the turn before: the game no longer reacts to the clicks (it is
// covered, stopped, or shows a board on which no move can be found).
constexpr int kMaxUnchangedTurns = 50;

// A turn that decides no move sends the game nothing to answer, so the next
// reading would find the same pixels at once: the loop waits this long
// before it looks again. The unchanged turns that give a game up then span
// at least 50 x 100 ms of the game's life, each a reading that saw the
// game, instead of a few milliseconds of readings of one picture.
constexpr std::uint32_t kNoMovePauseMs = 100;

} // namespace

std::uint8_t TMinesweeperAI::UpdateBoardSize()
{
    const std::uint8_t oldWidth = Width;
    const std::uint8_t oldHeight = Height;
    if (Interactor->ReadBoardSize() == MSI_ERROR) return MSI_ERROR;
    Width = static_cast<std::uint8_t>(Interactor->GetWidth());
    Height = static_cast<std::uint8_t>(Interactor->GetHeight());
    if (Width == oldWidth && Height == oldHeight) return MSI_OK;
    if (LogSteps) Log(FormatLine("Creating new %u x %u board", {Width, Height}));
    Board.assign(static_cast<std::size_t>(Width) * Height, MSI_BLANK);
    return MSI_OK;
}

std::uint8_t TMinesweeperAI::GetPlayState()
{
    MinesLeft = static_cast<std::int16_t>(Interactor->ReadMineCounter());
    Blanks = 0;
    UpdateBoardSize();
    for (std::uint8_t y = 0; y < Height; ++y) {
        for (std::uint8_t x = 0; x < Width; ++x) {
            const std::uint8_t symbol = Interactor->GetSymbol(x, y);
            if (symbol == MSI_ERROR) Log(FormatLine("MSI_ERROR: GetPlayState() cannot get symbol at %u, %u!", {x, y}));
            if (symbol == MSI_BLANK) ++Blanks;
            SetSquare(x, y, symbol);
        }
    }
    if (LogSteps) {
        std::string density = "game over";
        if (Blanks != 0) {
            density = FormatLine("%.1f%%", {100.0 * static_cast<double>(MinesLeft) / static_cast<double>(Blanks)});
            if (density.size() > 10) density.resize(10);
        }
        Log(FormatLine("GetPlayState(): %u mines left and %u blanks (%s)", {MinesLeft, Blanks, density}));
    }
    return Interactor->GetGameState();
}

void TMinesweeperAI::ReadTurn()
{
    if (LogSteps) Log("");
    GetPlayState();
}

std::uint8_t TMinesweeperAI::DecideTurn()
{
    Queue.Clear();
    const BoardSnapshot board = Snapshot();
    const TraceSwitches trace = Switches();
    const TurnDecision decision =
        turnEngine_ ? turnEngine_(board, trace.steps) : DecideClassicTurn(board, trace, random_);
    if (turnObserver_) turnObserver_(board, decision);
    // Queued before the lines are written: a sink that looks at the queue
    // when a turn's result line comes sees the moves it counts.
    for (const DecidedMove& move : decision.moves) Queue.Add(move.x, move.y, move.mark);
    for (const std::string& line : decision.trace) Log(line);
    return decision.kind;
}

std::uint8_t TMinesweeperAI::FindMoves()
{
    ReadTurn();
    return DecideTurn();
}

std::uint8_t TMinesweeperAI::ExecuteQueue()
{
    if (Queue.Count <= 0) {
        if (LogSteps) Log("Queue is empty - cannot execute!");
        return AI_ERROR;
    }
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    bool mark = false;
    while (Queue.Pop(x, y, mark)) Interactor->ClickSquare(x, y, mark);
    if (LogSteps) Log("Queue executed!");
    return MSI_OK;
}

bool TMinesweeperAI::WaitWhileScreenLocked()
{
    LogAbandoned(kScreenLockedLine);
    const std::uint32_t start = Interactor->GetTickCount();
    // Nobody is there to watch: the display may sleep until the person is
    // back, and is kept awake again for the rest of the batch.
    const bool keptAwake = Interactor->LetScreenSleep();
    bool stop = false;
    bool locked = true;
    for (;;) {
        locked = Interactor->ScreenLocked();
        if (!locked || !Interactor->GameWindowExists()) break;
        stop = StopRequested && StopRequested();
        if (stop) break;
        Interactor->Sleep(kLockedPauseMs);
    }
    if (keptAwake) Interactor->KeepScreenAwake();
    screenLockedMs_ += Interactor->GetTickCount() - start;
    if (!locked) LogAbandoned(kScreenUnlockedLine);
    return !stop;
}

std::uint8_t TMinesweeperAI::PlayGame(std::int16_t& UP, std::int16_t& C, std::int16_t& P)
{
    UP = 0;
    C = 0;
    P = 0;
    Queue.Clear();
    screenLockedMs_ = 0;
    giveUpCause_ = GiveUpCause::None;

    std::vector<std::uint8_t> previousBoard;
    std::int16_t previousMinesLeft = -1;
    int unchangedTurns = 0;
    int unreadableTurns = 0;
    // A game window that could not be brought back is not asked again
    // until the board reads: each attempt may wait for a window manager
    // (about 2 s), and ten of them would overrun the unreadable-turn bound.
    bool bringBackFailed = false;
    std::uint8_t state = MSI_ERROR;
    for (;;) {
        // Every reading of a turn repaints the window first; a turn with a
        // reading whose repaint failed did not see the game.
        const std::uint64_t unrepaintedBefore = Interactor->UnrepaintedReadings;
        state = Interactor->GetGameState();
        if (state == MSI_WON || state == MSI_LOST) {
            Interactor->Sleep(10);
            state = Interactor->GetGameState();
            if (state == MSI_WON || state == MSI_LOST) break;
        }
        // A closed game leaves nothing to play: stop instead of reading a
        // window that no longer exists, turn after turn. Checked after the
        // readings of the face, so that a window closed during the 10 ms
        // wait is not read square by square either.
        if (!Interactor->GameWindowExists()) {
            LogAbandoned("The game window is gone: this game is abandoned.");
            giveUpCause_ = GiveUpCause::WindowGone;
            return MSI_ERROR;
        }
        if (StopRequested && StopRequested()) return MSI_PLAYING;
        ReadTurn();
        const bool repainted = Interactor->UnrepaintedReadings == unrepaintedBefore;

        // A board read in part is not decided: its moves would be guesses
        // about squares that cannot be seen. Nor is a board read without its
        // repaint: it may be the picture from before the last clicks, and
        // counting it as unchanged would give the game up unseen.
        const auto unreadableSquares = std::count(Board.begin(), Board.end(), MSI_ERROR);
        if (unreadableSquares > 0 || !repainted) {
            Queue.Clear();
            UnreadableTurn turn;
            turn.screenLocked = Interactor->ScreenLocked();
            turn.turnsInARow = unreadableTurns + 1;
            turn.unreadableSquares = static_cast<std::size_t>(unreadableSquares);
            turn.squares = Board.size();
            UnreadableVerdict verdict = DecideUnreadableTurn(turn);
            if (verdict.step == UnreadableVerdict::Step::WaitForUnlock) {
                // The turns before the lock showed do not count against the
                // game once it is over.
                if (!WaitWhileScreenLocked()) return MSI_PLAYING;
                unreadableTurns = 0;
                bringBackFailed = false;
                continue;
            }
            if (!bringBackFailed) bringBackFailed = Interactor->BringBack() != MSI_OK;
            if (verdict.step == UnreadableVerdict::Step::Abandon) {
                // Asked only now, after the window was brought back: they
                // choose the line that says why.
                turn.minimised = Interactor->IsMinimised();
                turn.fit = Interactor->FitOf(Interactor->Handle);
                verdict = DecideUnreadableTurn(turn);
                LogAbandoned(verdict.line);
                giveUpCause_ = GiveUpCause::Unreadable;
                return MSI_ERROR;
            }
            unreadableTurns = turn.turnsInARow;
            if (LogSteps) Log(verdict.line);
            Interactor->Sleep(kUnreadablePauseMs);
            continue;
        }
        unreadableTurns = 0;
        bringBackFailed = false;
        const std::uint8_t lastMove = DecideTurn();

        if (Board == previousBoard && MinesLeft == previousMinesLeft) {
            if (++unchangedTurns >= kMaxUnchangedTurns) {
                LogAbandoned(FormatLine("The board has not changed for %u turns: this game is abandoned.",
                                        {kMaxUnchangedTurns}));
                Queue.Clear();
                giveUpCause_ = GiveUpCause::BoardUnchanged;
                return MSI_ERROR;
            }
        } else {
            unchangedTurns = 0;
            previousBoard = Board;
            previousMinesLeft = MinesLeft;
        }

        switch (lastMove) {
        case AI_UNIT_PROPAGATION: UP = static_cast<std::int16_t>(UP + Queue.Count); break;
        case AI_CONTRADICTION: C = static_cast<std::int16_t>(C + Queue.Count); break;
        case AI_PROBABILITY: P = static_cast<std::int16_t>(P + Queue.Count); break;
        default: Log(FormatLine("lastMove = %u", {lastMove})); break;
        }
        if (StopOnGuess && lastMove == AI_PROBABILITY) break;
        if (ExecuteQueue() != MSI_OK) Interactor->Sleep(kNoMovePauseMs); // nothing sent: look again after a wait
    }
    return state;
}
