// SPDX-License-Identifier: MIT
// Reading a game that a person plays, without touching it: the coach's
// reading. Unlike the interactor's, it asks the game for no repaint (no
// _DEMINEUR_REPAINT, no InvalidateRect/UpdateWindow), gives it no focus,
// does not move, raise, restore or pin it, and sends it no click, key or
// menu command: it finds the window by its title and reads the pixels the
// window shows, as the screen decoding (screen/game_screen.h) tells them.
// What it cannot see (a window minimised or covered) it says, instead of
// bringing the window forward.
#pragma once

#include <cstdint>
#include <vector>

#include "core/codes.h"
#include "platform/desktop.h"

enum class QuietStatus {
    Read,      // the whole board, the counter and the face were read
    NoGame,    // no visible window titled as the game, or one that holds no board
    Minimised, // the game's window is minimised
    Covered,   // some of the board cannot be read: covered, or off the screen
};

struct QuietReading {
    QuietStatus status = QuietStatus::NoGame;
    WndHandle window = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> squares; // row after row, as a turn's snapshot holds them
    int minesLeft = 0;
    std::uint8_t face = MSI_ERROR; // MSI_PLAYING, MSI_WON, MSI_LOST, or MSI_ERROR
    friend bool operator==(const QuietReading&, const QuietReading&) = default;
};

// The first visible window titled as the game, or 0. Reads titles and
// visibility only.
WndHandle FindGameQuietly(Desktop& desktop);

// The game in window as it shows now (window 0: none).
QuietReading ReadGameQuietly(Desktop& desktop, WndHandle window);
