// SPDX-License-Identifier: MIT
#include "platform/x11/window_coverage.h"

#include <algorithm>

// Answers whether a point of a window shows on the screen, by testing it against rectangles in
// screen coordinates, and cuts two rectangles down to their common part. Rectangles that merely
// touch give an empty result, never a negative size.
ScreenRect ScreenRect::Intersection(const ScreenRect& other) const
{
    const int left = std::max(x, other.x);
    const int top = std::max(y, other.y);
    const int right = std::min(x + width, other.x + other.width);
    const int bottom = std::min(y + height, other.y + other.height);
    if (right <= left || bottom <= top) return ScreenRect{left, top, 0, 0};
    return ScreenRect{left, top, right - left, bottom - top};
}

bool WindowCoverage::Shows(int x, int y) const
{
    const int sx = originX + x;
    const int sy = originY + y;
    if (!visibleArea.Contains(sx, sy)) return false;
    const auto hides = [&](const ScreenRect& r) { return r.Contains(sx, sy); };
    if (std::any_of(coveredBy.begin(), coveredBy.end(), hides)) return false;
    // coveredBy hides under either stacking; other top-level windows hide only where stacking
    // paints.
    return stacking == Stacking::Composited || std::none_of(topLevelsAbove.begin(), topLevelsAbove.end(), hides);
}
