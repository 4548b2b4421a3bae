// SPDX-License-Identifier: MIT
// Where the window goes on the screen so that the game does not cover it.
// The interactor puts the game's window at a place computed from the
// screen's size in millimetres (its left edge at the height in millimetres,
// its top edge at the width); the window keeps its usual place when the
// game, at its largest (expert), leaves it free, and otherwise moves beside
// the game. No toolkit here: the fronts pass the screen and the sizes.
#pragma once

struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
};

// The screen area that the game's window takes at most, frame included,
// for a screen of that size in millimetres.
ScreenArea GameArea(int horizontalMm, int verticalMm);

// The screen area that a game window with that client area takes when its
// frame's corner is put at left, top.
ScreenArea GameAreaAt(int left, int top, int clientWidth, int clientHeight);

// Where a game asked to go to `game` goes instead so as not to cover the
// window's area `kept`: the nearest place beside the window (left, right,
// above, below) that lies on the screen; `game` itself when it covers
// nothing of it, or when no such place exists (a screen too small for
// both).
ScreenArea GameClearOf(const ScreenArea& screen, const ScreenArea& game, const ScreenArea& kept);

// The outer frame's top-left corner for a window of that outer size: its
// usual place when the game leaves it free; else the first place beside the
// game (left, right, above, below) that lies on the screen; else, on a
// screen too small for both, the place on the screen that the game covers
// least.
ScreenArea PlaceWindow(const ScreenArea& screen, int outerWidth, int outerHeight, int usualLeft, int usualTop,
                       const ScreenArea& game);
