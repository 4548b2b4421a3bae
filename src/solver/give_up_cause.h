// SPDX-License-Identifier: MIT
// Why the game loop gave a game up (PlayGame answered MSI_ERROR), so that the
// batch's summary can tell given-up games from lost ones and say why.
#pragma once

enum class GiveUpCause {
    None,           // the game was not given up
    Unreadable,     // the board could not be read for kMaxUnreadableTurns turns
    BoardUnchanged, // the board did not change for kMaxUnchangedTurns turns
    WindowGone,     // the game window went away
};
