// SPDX-License-Identifier: MIT
// The game kept clear of the window: GameClearOf's choice of place, and
// the window's desktop moving the game that the batch places over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/window_clear_desktop.h"
#include "app/window_place.h"
#include "screen_area_checks.h"
#include "support/failing_desktop.h"

namespace {

TEST(GameClearOf, GoesBesideTheWindowWhereTheScreenHasRoomElseStays)
{
    struct Case {
        const char* name;
        ScreenArea screen, game, window;
        bool moves;
    };
    // An expert game (with its frame allowance) on a 1024 x 768 screen of
    // 260 x 195 mm, the window at the right where it covers it least.
    const ScreenArea expertAt195 = GameAreaAt(195, 260, 16 * 30 + 20, 16 * 16 + 63);
    const Case cases[] = {
        {"1024x768, the window at the right", {0, 0, 1024, 768}, expertAt195, {607, 119, 417, 548}, true},
        {"1024x768, the window at the left", {0, 0, 1024, 768}, expertAt195, {0, 119, 417, 548}, true},
        {"clear already", {0, 0, 1280, 1024}, GameAreaAt(270, 338, 500, 319), {798, 119, 417, 548}, false},
        {"too small for both", {0, 0, 800, 600}, GameAreaAt(158, 211, 500, 319), {300, 0, 417, 548}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenArea place = GameClearOf(c.screen, c.game, c.window);
        EXPECT_EQ(place.width, c.game.width);
        EXPECT_EQ(place.height, c.game.height);
        if (!c.moves) {
            EXPECT_EQ(place.left, c.game.left);
            EXPECT_EQ(place.top, c.game.top);
            continue;
        }
        EXPECT_FALSE(Overlap(place, c.window)) << place.left << ", " << place.top;
        EXPECT_TRUE(Inside(place, c.screen)) << place.left << ", " << place.top;
        EXPECT_EQ(place.top, c.game.top) << "moved along the window's side only";
    }
}

// A screen of 1024 x 768 with one game window: the fake keeps the last
// place asked for.
class OneGameDesktop : public FailingDesktop {
public:
    WinBool GetClientRect(WndHandle window, WinRect* rect) override
    {
        if (window != kGame || rect == nullptr) return 0;
        *rect = WinRect{0, 0, 500, 319};
        return 1;
    }
    DcHandle GetDC(WndHandle) override { return 1; }
    int ReleaseDC(WndHandle, DcHandle) override { return 1; }
    int GetDeviceCaps(DcHandle, int index) override { return index == HORZRES ? 1024 : index == VERTRES ? 768 : 0; }
    WinBool SetWindowPos(WndHandle window, WndHandle, int x, int y, int, int, std::uint32_t flags) override
    {
        asked.push_back({window, x, y, flags});
        return 1;
    }
    struct Move {
        WndHandle window;
        int x, y;
        std::uint32_t flags;
    };
    static constexpr WndHandle kGame = 7;
    std::vector<Move> asked;
};

TEST(WindowClearDesktop, MovesTheGamePlacedOverTheWindowBesideItAndPassesTheRestOn)
{
    OneGameDesktop screen;
    WindowClearDesktop desktop(screen);
    const std::uint32_t place = SWP_NOSIZE | SWP_SHOWWINDOW;

    // No window known yet: as asked.
    ASSERT_TRUE(desktop.SetWindowPos(OneGameDesktop::kGame, HWND_TOPMOST, 195, 260, 0, 0, place));
    desktop.KeepClear({607, 119, 417, 548});
    ASSERT_TRUE(desktop.SetWindowPos(OneGameDesktop::kGame, HWND_TOPMOST, 195, 260, 0, 0, place));
    // No move asked: nothing to keep clear.
    ASSERT_TRUE(desktop.SetWindowPos(OneGameDesktop::kGame, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    desktop.KeepClear({});
    ASSERT_TRUE(desktop.SetWindowPos(OneGameDesktop::kGame, HWND_TOPMOST, 195, 260, 0, 0, place));

    ASSERT_EQ(screen.asked.size(), 4u);
    EXPECT_EQ(screen.asked[0].x, 195);
    const ScreenArea moved = GameAreaAt(screen.asked[1].x, screen.asked[1].y, 500, 319);
    EXPECT_FALSE(Overlap(moved, {607, 119, 417, 548})) << moved.left << ", " << moved.top;
    EXPECT_TRUE(Inside(moved, {0, 0, 1024, 768})) << moved.left << ", " << moved.top;
    EXPECT_EQ(screen.asked[1].y, 260);
    EXPECT_EQ(screen.asked[1].flags, place);
    EXPECT_EQ(screen.asked[2].x, 0);
    EXPECT_EQ(screen.asked[2].flags, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(screen.asked[3].x, 195) << "a window no longer shown keeps nothing clear";
    // Everything else reaches the desktop underneath.
    EXPECT_EQ(desktop.GetDeviceCaps(desktop.GetDC(0), HORZRES), 1024);
    EXPECT_FALSE(desktop.IsWindow(OneGameDesktop::kGame));
}

} // namespace
