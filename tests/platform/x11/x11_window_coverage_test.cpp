// SPDX-License-Identifier: MIT
// Which points of a window show, given its place and the windows above it.
#include <gtest/gtest.h>

#include <string>

#include "platform/x11/window_coverage.h"

namespace {

struct PointCase {
    int x;
    int y;
    bool shows;
};

class CoverageOfAGameWindow : public ::testing::TestWithParam<PointCase> {
protected:
    // A window at (100, 50) on a 640x480 screen whose parent ends at screen
    // x 400, with a window above it covering screen (150..159, 60..69).
    static WindowCoverage Coverage()
    {
        WindowCoverage coverage;
        coverage.originX = 100;
        coverage.originY = 50;
        coverage.visibleArea = ScreenRect{0, 0, 640, 480}.Intersection(ScreenRect{0, 0, 400, 480});
        coverage.coveredBy.push_back(ScreenRect{150, 60, 10, 10});
        return coverage;
    }
};

TEST_P(CoverageOfAGameWindow, ShowsOnlyUncoveredPointsOnTheScreen)
{
    const PointCase& point = GetParam();
    EXPECT_EQ(Coverage().Shows(point.x, point.y), point.shows) << point.x << "," << point.y;
}

INSTANTIATE_TEST_SUITE_P(Points, CoverageOfAGameWindow,
                         ::testing::Values(PointCase{0, 0, true},      // its first pixel
                                           PointCase{49, 9, true},     // just left of and above the cover
                                           PointCase{50, 10, false},   // the cover's first pixel
                                           PointCase{59, 19, false},   // the cover's last pixel
                                           PointCase{60, 10, true},    // just right of the cover
                                           PointCase{50, 20, true},    // just below the cover
                                           PointCase{299, 0, true},    // the parent's last column
                                           PointCase{300, 0, false},   // cut off by the parent
                                           PointCase{0, 429, true},    // the screen's last row
                                           PointCase{0, 430, false},   // below the screen
                                           PointCase{-101, 0, false}), // left of the screen
                         [](const ::testing::TestParamInfo<PointCase>& info) {
                             const auto coordinate = [](int v) {
                                 return std::string(v < 0 ? "minus" : "").append(std::to_string(v < 0 ? -v : v));
                             };
                             // Appended, not concatenated: GCC 12 at -O2 and above
                             // sees a false overlap in "x" + std::string&& (-Wrestrict).
                             std::string name = "x";
                             name.append(coordinate(info.param.x)).append("_y").append(coordinate(info.param.y));
                             return name;
                         });

TEST(ScreenRectIntersection, IsEmptyForRectsThatDoNotMeet)
{
    const ScreenRect meet = ScreenRect{0, 0, 10, 10}.Intersection(ScreenRect{5, 5, 10, 10});
    EXPECT_EQ(meet.x, 5);
    EXPECT_EQ(meet.y, 5);
    EXPECT_EQ(meet.width, 5);
    EXPECT_EQ(meet.height, 5);
    const ScreenRect apart = ScreenRect{0, 0, 10, 10}.Intersection(ScreenRect{10, 0, 10, 10});
    EXPECT_FALSE(apart.Contains(10, 0));
    EXPECT_EQ(apart.width, 0);
}

} // namespace
