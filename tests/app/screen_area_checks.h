// SPDX-License-Identifier: MIT
// Two questions the placement tests ask of screen areas.
#pragma once

#include <algorithm>

#include "app/window_place.h"

inline bool Overlap(const ScreenArea& a, const ScreenArea& b)
{
    return std::min(a.right(), b.right()) > std::max(a.left, b.left) &&
           std::min(a.bottom(), b.bottom()) > std::max(a.top, b.top);
}

inline bool Inside(const ScreenArea& inner, const ScreenArea& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}
