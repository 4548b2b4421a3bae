// SPDX-License-Identifier: MIT
// Which points of a window show, given its place, the windows above it and
// whether the server paints the screen or a compositor does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/x11/window_coverage.h"
#include "platform/x11/x11_extensions.h"

namespace {

struct PointCase {
    const char* name;
    Stacking stacking;
    int x;
    int y;
    bool shows;
};

// A window at (100, 50) on a 640x480 screen whose parent ends at screen
// x 400. Inside its own top-level window a sibling covers screen
// (150..159, 60..69); another program's top-level window is stacked above
// its own over screen (200..219, 100..119).
WindowCoverage Coverage(Stacking stacking)
{
    WindowCoverage coverage;
    coverage.originX = 100;
    coverage.originY = 50;
    coverage.visibleArea = ScreenRect{0, 0, 640, 480}.Intersection(ScreenRect{0, 0, 400, 480});
    coverage.coveredBy.push_back(ScreenRect{150, 60, 10, 10});
    coverage.topLevelsAbove.push_back(ScreenRect{200, 100, 20, 20});
    coverage.stacking = stacking;
    return coverage;
}

class CoverageOfAGameWindow : public ::testing::TestWithParam<PointCase> {};

TEST_P(CoverageOfAGameWindow, ShowsOnlyPointsThatCanBeSeenOnTheScreen)
{
    const PointCase& point = GetParam();
    EXPECT_EQ(Coverage(point.stacking).Shows(point.x, point.y), point.shows) << point.x << "," << point.y;
}

// Where the server paints the screen (Xvfb, Xorg), every window stacked
// above covers. Under a compositor (Xwayland) the stacking order of
// top-level windows says nothing of the screen: another program's window
// above never makes a point unreadable, while the screen's and the
// parent's edges and the window's own children still do.
constexpr Stacking kPaints = Stacking::Paints;
constexpr Stacking kComposited = Stacking::Composited;
INSTANTIATE_TEST_SUITE_P(
    Points, CoverageOfAGameWindow,
    ::testing::Values(PointCase{"its_first_pixel", kPaints, 0, 0, true},
                      PointCase{"left_of_and_above_the_sibling", kPaints, 49, 9, true},
                      PointCase{"the_siblings_first_pixel", kPaints, 50, 10, false},
                      PointCase{"the_siblings_last_pixel", kPaints, 59, 19, false},
                      PointCase{"right_of_the_sibling", kPaints, 60, 10, true},
                      PointCase{"below_the_sibling", kPaints, 50, 20, true},
                      PointCase{"the_top_levels_first_pixel", kPaints, 100, 50, false},
                      PointCase{"the_top_levels_last_pixel", kPaints, 119, 69, false},
                      PointCase{"right_of_the_top_level", kPaints, 120, 50, true},
                      PointCase{"the_parents_last_column", kPaints, 299, 0, true},
                      PointCase{"cut_off_by_the_parent", kPaints, 300, 0, false},
                      PointCase{"the_screens_last_row", kPaints, 0, 429, true},
                      PointCase{"below_the_screen", kPaints, 0, 430, false},
                      PointCase{"left_of_the_screen", kPaints, -101, 0, false},
                      PointCase{"composited_its_first_pixel", kComposited, 0, 0, true},
                      PointCase{"composited_under_the_sibling", kComposited, 50, 10, false},
                      PointCase{"composited_under_the_top_levels_first_pixel", kComposited, 100, 50, true},
                      PointCase{"composited_under_the_top_levels_last_pixel", kComposited, 119, 69, true},
                      PointCase{"composited_cut_off_by_the_parent", kComposited, 300, 0, false},
                      PointCase{"composited_below_the_screen", kComposited, 0, 430, false},
                      PointCase{"composited_left_of_the_screen", kComposited, -101, 0, false}),
    [](const ::testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

// Which servers count as Xwayland, whose windows a compositor draws.
TEST(ScreenStacking, IsCompositedOnXwaylandOnly)
{
    struct Case {
        const char* name;
        bool extension;
        std::vector<std::string> outputs;
        bool xwayland;
    };
    const Case cases[] = {
        {"Xvfb: one output named screen", false, {"screen"}, false},
        {"Xorg: outputs of the hardware", false, {"eDP-1", "HDMI-1"}, false},
        {"no RandR", false, {}, false},
        {"Xwayland before its extension", false, {"XWAYLAND0"}, true},
        {"Xwayland: its second output", false, {"DP-1", "XWAYLAND1"}, true},
        {"Xwayland with its extension", true, {}, true},
        {"a name that only holds the word", false, {"my-XWAYLAND0"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsXwayland(c.extension, c.outputs), c.xwayland) << c.name;
        X11Extensions server;
        server.xwayland = IsXwayland(c.extension, c.outputs);
        EXPECT_EQ(server.ScreenStacking(), c.xwayland ? Stacking::Composited : Stacking::Paints) << c.name;
    }
}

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
