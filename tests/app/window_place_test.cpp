// SPDX-License-Identifier: MIT
// Where the window goes so that the game, at the place the interactor
// computes from the screen's size in millimetres, does not cover it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/form_layout.h"
#include "app/window_place.h"
#include "screen_area_checks.h"

namespace {

TEST(GameArea, StandsWhereTheInteractorPutsTheGameAndHoldsAnExpertGame)
{
    // Left edge at the screen's height in millimetres, top at its width.
    const ScreenArea game = GameArea(338, 270);
    EXPECT_EQ(game.left, 270);
    EXPECT_EQ(game.top, 338);
    EXPECT_GE(game.width, 16 * 30 + 20);  // the expert client area...
    EXPECT_GE(game.height, 16 * 16 + 63); // ...and some frame
}

struct PlaceCase {
    const char* name;
    ScreenArea screen;
    int horizontalMm, verticalMm;
    bool keepsItsPlace; // the game leaves the usual place free
    bool free;          // a place beside the game exists on this screen
};

class WindowPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(WindowPlace, IsFreeOfTheGameWhenTheScreenHasRoomAndOnTheScreen)
{
    const PlaceCase& c = GetParam();
    const WindowLayout& w = FormWindow();
    const ScreenArea game = GameArea(c.horizontalMm, c.verticalMm);
    const ScreenArea place = PlaceWindow(c.screen, w.outerWidth, w.outerHeight, w.left, w.top, game);
    EXPECT_EQ(place.width, w.outerWidth);
    EXPECT_EQ(place.height, w.outerHeight);
    if (c.keepsItsPlace) {
        EXPECT_EQ(place.left, w.left);
        EXPECT_EQ(place.top, w.top);
    }
    if (c.free) {
        EXPECT_FALSE(Overlap(place, game)) << place.left << ", " << place.top;
        EXPECT_TRUE(Inside(place, c.screen)) << place.left << ", " << place.top;
    } else {
        // Too small for both: still on the screen, its corner at least.
        EXPECT_GE(place.left, c.screen.left);
        EXPECT_GE(place.top, c.screen.top);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowPlace,
                         testing::Values(
                             // Xvfb's 1280 x 1024 at 96 dots per inch: the game at 270, 338
                             // would cover the usual place; there is room on its right.
                             PlaceCase{"Xvfb1280x1024", {0, 0, 1280, 1024}, 338, 270, false, true},
                             // A 1920 x 1080 screen of 527 x 296 mm: the game at 296, 527 would
                             // cover the lower part of the usual place; the window goes beside it.
                             PlaceCase{"FullHd", {0, 0, 1920, 1080}, 527, 296, false, true},
                             // A laptop's 1366 x 768 of 344 x 193 mm with a panel on top: the
                             // game at 193, 344; the window goes beside it.
                             PlaceCase{"LaptopWithPanel", {0, 28, 1366, 740}, 344, 193, false, true},
                             // A screen reporting huge millimetres: the game off to the lower
                             // right, the window keeps its place.
                             PlaceCase{"GameFarAway", {0, 0, 1600, 1200}, 2000, 2000, true, true},
                             // 800 x 600: no place beside an expert game; on the screen anyway.
                             PlaceCase{"TooSmall", {0, 0, 800, 600}, 211, 158, false, false}),
                         [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

} // namespace
