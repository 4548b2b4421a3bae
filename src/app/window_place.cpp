// SPDX-License-Identifier: MIT
#include "app/window_place.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The expert board, 30 by 16 squares, in the game's client area (16 pixels a
// square, 20 and 63 pixels of border, counters and face), and a generous
// frame around it: the borders and the title bar of any window manager.
constexpr int kExpertClientWidth = 16 * 30 + 20;
constexpr int kExpertClientHeight = 16 * 16 + 63;
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;
// Room left between the two windows.
constexpr int kGap = 8;

long long Overlap(const ScreenArea& a, const ScreenArea& b)
{
    const long long w = std::min(a.right(), b.right()) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom(), b.bottom()) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

bool Inside(const ScreenArea& inner, const ScreenArea& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

// Moved onto the screen as far as it fits; a window larger than the screen
// keeps its top-left corner on it.
ScreenArea Clamped(ScreenArea a, const ScreenArea& screen)
{
    a.left = std::max(screen.left, std::min(a.left, screen.right() - a.width));
    a.top = std::max(screen.top, std::min(a.top, screen.bottom() - a.height));
    return a;
}

// The four places of `moving` beside `fixed`, kGap apart: left, right, above,
// below, each keeping moving's other coordinate.
std::vector<ScreenArea> PlacesBeside(const ScreenArea& fixed, const ScreenArea& moving)
{
    const int w = moving.width;
    const int h = moving.height;
    return {
        {fixed.left - kGap - w, moving.top, w, h},  // left
        {fixed.right() + kGap, moving.top, w, h},   // right
        {moving.left, fixed.top - kGap - h, w, h},  // above
        {moving.left, fixed.bottom() + kGap, w, h}, // below
    };
}

} // namespace

ScreenArea GameArea(int horizontalMm, int verticalMm)
{
    return ScreenArea{verticalMm, horizontalMm, kExpertClientWidth + kFrameWidth, kExpertClientHeight + kFrameHeight};
}

ScreenArea GameAreaAt(int left, int top, int clientWidth, int clientHeight)
{
    return ScreenArea{left, top, clientWidth + kFrameWidth, clientHeight + kFrameHeight};
}

ScreenArea GameClearOf(const ScreenArea& screen, const ScreenArea& game, const ScreenArea& kept)
{
    if (Overlap(game, kept) == 0) return game;
    ScreenArea best = game;
    long long bestMove = -1;
    for (const ScreenArea& place : PlacesBeside(kept, game)) {
        if (!Inside(place, screen)) continue;
        const long long move = std::abs(place.left - game.left) + std::abs(place.top - game.top);
        if (bestMove < 0 || move < bestMove) {
            best = place;
            bestMove = move;
        }
    }
    return best;
}

ScreenArea PlaceWindow(const ScreenArea& screen, int outerWidth, int outerHeight, int usualLeft, int usualTop,
                       const ScreenArea& game)
{
    const ScreenArea usual{usualLeft, usualTop, outerWidth, outerHeight};
    if (Overlap(usual, game) == 0) return usual;
    ScreenArea best = Clamped(usual, screen);
    long long bestOverlap = Overlap(best, game);
    for (const ScreenArea& place : PlacesBeside(game, usual)) {
        // Slid along the game's edge onto the screen, never across the game.
        const ScreenArea onScreen = Clamped(place, screen);
        const long long overlap = Overlap(onScreen, game);
        if (overlap == 0 && Inside(onScreen, screen)) return onScreen;
        if (overlap < bestOverlap) {
            best = onScreen;
            bestOverlap = overlap;
        }
    }
    return best;
}
