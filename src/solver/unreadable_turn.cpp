// SPDX-License-Identifier: MIT
#include "solver/unreadable_turn.h"

#include "core/log_format.h"

namespace {

// Why squares of the game window could not be read, as far as the window's
// place and size tell: a window manager that keeps the window cut off or off
// the screen, else the causes that cannot be told apart from here.
std::string UnreadableCause(TDemineurInteractor::WindowFit fit, bool wholeBoard)
{
    switch (fit) {
    case TDemineurInteractor::WindowFit::HeldSmaller:
        return "the window manager keeps the game window smaller than the game";
    case TDemineurInteractor::WindowFit::OffScreen:
        return "the game window lies off the screen, and the window manager did not move it onto it";
    default: break;
    }
    return wholeBoard ? "the game window is covered, off the screen or not answering"
                      : "covered by another window or off the screen";
}

std::string AbandonLine(const UnreadableTurn& turn)
{
    if (turn.minimised) return "The game window is minimised and could not be restored: this game is abandoned.";
    if (turn.unreadableSquares == 0)
        return FormatLine("The game did not repaint its window for %u turns (it is not answering): "
                          "this game is abandoned.",
                          {kMaxUnreadableTurns});
    if (turn.unreadableSquares == turn.squares)
        return FormatLine("No square of the board could be read for %u turns (", {kMaxUnreadableTurns}) +
               UnreadableCause(turn.fit, true) + "): this game is abandoned.";
    return FormatLine("%u of the board's %u squares could not be read for %u turns (",
                      {static_cast<std::uint32_t>(turn.unreadableSquares), static_cast<std::uint32_t>(turn.squares),
                       kMaxUnreadableTurns}) +
           UnreadableCause(turn.fit, false) + "): this game is abandoned.";
}

} // namespace

UnreadableVerdict DecideUnreadableTurn(const UnreadableTurn& turn)
{
    using Step = UnreadableVerdict::Step;
    // A locked screen hides the game without anything being wrong with it:
    // the game is waited for, not given up, however many turns went before.
    if (turn.screenLocked) return {Step::WaitForUnlock, {}};
    if (turn.turnsInARow >= kMaxUnreadableTurns) return {Step::Abandon, AbandonLine(turn)};
    if (turn.unreadableSquares == 0)
        return {Step::ReadAgain,
                FormatLine("The game did not repaint its window: no move is made, the board is read again in %u ms.",
                           {kUnreadablePauseMs})};
    return {Step::ReadAgain,
            FormatLine("%u squares could not be read: no move is made, the board is read again in %u ms.",
                       {static_cast<std::uint32_t>(turn.unreadableSquares), kUnreadablePauseMs})};
}
