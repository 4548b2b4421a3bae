// SPDX-License-Identifier: MIT
#include "game/winmine_game.h"
#include "screen/game_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Client point of the centre of square (x, y).
int CentreX(int x)
{
    return layout::SquareCentreX(x);
}
int CentreY(int y)
{
    return layout::SquareCentreY(y);
}

// Presses and releases over the same square. A left click takes effect on the release and a right
// click on the press, so one call is one action with either button.
void Click(WinmineGame& game, MouseButton button, int x, int y)
{
    game.OnMouseButton(button, true, CentreX(x), CentreY(y));
    game.OnMouseButton(button, false, CentreX(x), CentreY(y));
}

// The first square of the field with (or without) a mine, row by row.
std::pair<int, int> FirstSquare(const Field& field, bool mine)
{
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x)
            if (field.HasMine(x, y) == mine) return {x, y};
    // No square matches. The levels used here rule this out, since each has both mines and free
    // squares.
    return {-1, -1};
}

// One character per square, rows joined without a separator, so two texts compare layouts soundly
// between fields of the same width.
std::string Mines(const Field& field)
{
    std::string text;
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x) text += field.HasMine(x, y) ? '*' : '.';
    return text;
}

TEST(WinmineGameTest, LevelsHaveTheClassicSizes)
{
    struct Case {
        GameLevel level;
        std::uint32_t command;
        int width, height, mines;
    };
    for (const Case& c : {Case{GameLevel::Expert, WinmineGame::kCmdExpert, 30, 16, 99},
                          Case{GameLevel::Intermediate, WinmineGame::kCmdIntermediate, 16, 16, 40},
                          Case{GameLevel::Beginner, WinmineGame::kCmdBeginner, 9, 9, 10}}) {
        WinmineGame game(GameLevel::Beginner, 1);
        // The game is built as Beginner, so the Beginner case moves to Expert first; otherwise its
        // command could do nothing and still pass.
        if (c.level == GameLevel::Beginner) game.SetLevel(GameLevel::Expert);
        EXPECT_TRUE(game.OnCommand(c.command));
        EXPECT_EQ(game.level(), c.level);
        EXPECT_EQ(game.field().width(), c.width);
        EXPECT_EQ(game.field().height(), c.height);
        EXPECT_EQ(game.field().mines(), c.mines);
        // The board adds 16 pixels per square to a fixed border: expert is 16 * 30 + 20 = 500 wide
        // and 16 * 16 + 63 = 319 high, beginner 164 by 207.
        EXPECT_EQ(game.ClientWidth(), 16 * c.width + 20);
        EXPECT_EQ(game.ClientHeight(), 16 * c.height + 63);
        // The buffer starts without a size: Paint has to give it the client area's.
        PixelBuffer pixels;
        game.Paint(pixels);
        EXPECT_EQ(pixels.width, game.ClientWidth());
        EXPECT_EQ(pixels.height, game.ClientHeight());
    }
}

TEST(WinmineGameTest, FirstMenuHasItsCommandsAtTheirPositions)
{
    const auto& menu = WinmineGame::FirstMenu();
    // Stops the test before the indexing below if the menu is too short. Entries after the fifth
    // are left open.
    ASSERT_GE(menu.size(), 5u);
    EXPECT_EQ(menu[0].id, WinmineGame::kCmdNewGame);
    // Position 1 is a separator, with id 0 and no text. It still takes up a position, which is why
    // Beginner stands at 2 and not at 1.
    EXPECT_EQ(menu[1].id, 0u);
    EXPECT_TRUE(menu[1].text.empty());
    EXPECT_EQ(menu[2].id, WinmineGame::kCmdBeginner);
    EXPECT_EQ(menu[3].id, WinmineGame::kCmdIntermediate);
    EXPECT_EQ(menu[4].id, WinmineGame::kCmdExpert);
}

TEST(WinmineGameTest, ExitAnswersFalseAndUnknownCommandsDoNothing)
{
    WinmineGame game(GameLevel::Intermediate, 5);
    const std::string mines = Mines(game.field());
    EXPECT_FALSE(game.OnCommand(WinmineGame::kCmdExit));
    // An answer of false is kept for the exit command. An id that no command has must answer true
    // and leave both the level and the mines as they were.
    EXPECT_TRUE(game.OnCommand(999));
    EXPECT_EQ(game.level(), GameLevel::Intermediate);
    EXPECT_EQ(Mines(game.field()), mines);
}

TEST(WinmineGameTest, ASeedReplaysTheWholeSession)
{
    WinmineGame a(GameLevel::Beginner, 42);
    WinmineGame b(GameLevel::Beginner, 42);
    for (int game = 0; game < 5; ++game) {
        EXPECT_EQ(Mines(a.field()), Mines(b.field())) << "game " << game;
        const std::string before = Mines(a.field());
        // One game restarts by the method and the other by the F2 key. Both ways must draw the
        // same random numbers, or the layouts would part in the next round.
        a.NewGame();
        b.OnKey(WinmineGame::Key::F2);
        EXPECT_NE(Mines(a.field()), before) << "each new game draws new mines";
    }
}

TEST(WinmineGameTest, LeftButtonUncoversOnReleaseOverThePressedSquare)
{
    WinmineGame game(GameLevel::Expert, 3);
    const auto [x, y] = FirstSquare(game.field(), false);
    // The press and the release are sent apart here, not through Click, so that the state between
    // them can be checked.
    game.OnMouseButton(MouseButton::Left, true, CentreX(x), CentreY(y));
    EXPECT_EQ(game.field().CoverOf(x, y), Cover::Covered) << "nothing happens on press";
    EXPECT_EQ(game.Face(), FaceLook::Surprised);
    // Released over another square: nothing.
    game.OnMouseButton(MouseButton::Left, false, CentreX(x + 1), CentreY(y));
    EXPECT_EQ(game.field().CoverOf(x, y), Cover::Covered);
    EXPECT_EQ(game.field().CoverOf(x + 1, y), Cover::Covered);
    EXPECT_EQ(game.Face(), FaceLook::Playing);
    // A release with no press before it: nothing.
    game.OnMouseButton(MouseButton::Left, false, CentreX(x), CentreY(y));
    EXPECT_EQ(game.field().CoverOf(x, y), Cover::Covered);
    // The stray releases above must leave nothing behind: a complete click on the same square
    // still uncovers it.
    Click(game, MouseButton::Left, x, y);
    EXPECT_EQ(game.field().CoverOf(x, y), Cover::Uncovered);
}

TEST(WinmineGameTest, AnyPixelOfASquareCounts)
{
    WinmineGame game(GameLevel::Beginner, 9);
    // Two opposite corners of square (4, 7): its top-left pixel, and the pixel just before column
    // 5 and row 8 begin. With the board at (12, 55) these are (76, 167) and (91, 182).
    for (auto [px, py] : std::vector<std::pair<int, int>>{{layout::SquareLeft(4), layout::SquareTop(7)},
                                                          {layout::SquareLeft(5) - 1, layout::SquareTop(8) - 1}}) {
        game.OnMouseButton(MouseButton::Right, true, px, py);
        EXPECT_EQ(game.field().CoverOf(4, 7), Cover::Flagged);
        // A second press takes the flag off again, so the next corner starts from a covered
        // square.
        game.OnMouseButton(MouseButton::Right, true, px, py);
        EXPECT_EQ(game.field().CoverOf(4, 7), Cover::Covered);
    }
    // Just off the board: no square.
    game.OnMouseButton(MouseButton::Right, true, 11, 55);
    // Beginner columns run from 0 to 8, so the left edge of column 9 is the first pixel past the
    // board, at a height that is still on it.
    game.OnMouseButton(MouseButton::Right, true, layout::SquareLeft(9), layout::kBoardTop);
    EXPECT_EQ(game.field().Flags(), 0);
}

TEST(WinmineGameTest, RightButtonFlagsOnPressOnly)
{
    WinmineGame game(GameLevel::Beginner, 8);
    game.OnMouseButton(MouseButton::Right, true, CentreX(2), CentreY(3));
    EXPECT_EQ(game.field().CoverOf(2, 3), Cover::Flagged);
    // If the release toggled too, each right click would undo its own flag.
    game.OnMouseButton(MouseButton::Right, false, CentreX(2), CentreY(3));
    EXPECT_EQ(game.field().CoverOf(2, 3), Cover::Flagged);
    // A flagged square goes straight back to covered, with no state in between, and the mine count
    // returns to the full 10.
    Click(game, MouseButton::Right, 2, 3);
    EXPECT_EQ(game.field().CoverOf(2, 3), Cover::Covered);
    EXPECT_EQ(game.field().MinesLeft(), 10);
}

TEST(WinmineGameTest, TheFaceStartsANewGame)
{
    WinmineGame game(GameLevel::Beginner, 11);
    Click(game, MouseButton::Left, 0, 0);
    ASSERT_TRUE(game.field().Started());
    // 8 * 9 + 10 = 82, the middle of the 164 pixel wide beginner client area, where the face sits.
    const int faceX = 8 * 9 + 10;
    game.OnMouseButton(MouseButton::Left, true, faceX, 28);
    EXPECT_EQ(game.Face(), FaceLook::Pressed);
    game.OnMouseButton(MouseButton::Left, false, faceX, 28);
    EXPECT_FALSE(game.field().Started());
    EXPECT_EQ(game.Face(), FaceLook::Playing);
    // Pressed on the face, released elsewhere: the game stays.
    Click(game, MouseButton::Left, 0, 0);
    game.OnMouseButton(MouseButton::Left, true, faceX, 28);
    game.OnMouseButton(MouseButton::Left, false, 5, 5);
    EXPECT_TRUE(game.field().Started());
}

TEST(WinmineGameTest, TimerRunsFromTheFirstUncoverToTheEnd)
{
    WinmineGame game(GameLevel::Beginner, 21);
    // The clock is in milliseconds and starts well above zero, so a timer that counted from zero
    // and not from the first uncover would show here.
    game.SetClock(50'000);
    EXPECT_EQ(game.TimerSeconds(), 0);
    game.SetClock(60'000);
    Click(game, MouseButton::Right, 8, 8); // a flag does not start it
    Click(game, MouseButton::Right, 8, 8);
    EXPECT_EQ(game.TimerSeconds(), 0);
    const auto [sx, sy] = FirstSquare(game.field(), false);
    Click(game, MouseButton::Left, sx, sy);
    // The timer jumps to 1 at the first uncover, then adds one per full second: 1 + elapsed /
    // 1000. At 60'999 that is 1 + 0 = 1, at 62'000 it is 1 + 2 = 3.
    EXPECT_EQ(game.TimerSeconds(), 1);
    game.SetClock(60'999);
    EXPECT_EQ(game.TimerSeconds(), 1);
    game.SetClock(62'000);
    EXPECT_EQ(game.TimerSeconds(), 3);
    if (!game.field().Over()) {
        // Lose on purpose: the timer freezes.
        const auto [mx, my] = FirstSquare(game.field(), true);
        Click(game, MouseButton::Left, mx, my);
    }
    ASSERT_TRUE(game.field().Over());
    // A timer still running would show 1 + 30 = 31 here.
    game.SetClock(90'000);
    EXPECT_EQ(game.TimerSeconds(), 3);
    game.NewGame();
    EXPECT_EQ(game.TimerSeconds(), 0);
}

TEST(WinmineGameTest, TimerStopsAt999)
{
    WinmineGame game(GameLevel::Expert, 4);
    game.SetClock(0);
    const auto [sx, sy] = FirstSquare(game.field(), false);
    Click(game, MouseButton::Left, sx, sy);
    // The game has to be still going, because a finished one freezes the timer before it gets near
    // the limit.
    ASSERT_FALSE(game.field().Over());
    // 998'999 / 1000 gives 998 full seconds, plus one is 999: the last value reached by counting.
    // At 5'000'000 the same sum would be 5001, so there the limit itself is tested.
    game.SetClock(998'999);
    EXPECT_EQ(game.TimerSeconds(), 999);
    game.SetClock(5'000'000);
    EXPECT_EQ(game.TimerSeconds(), 999);
}

TEST(WinmineGameTest, FacesFollowTheGame)
{
    WinmineGame game(GameLevel::Beginner, 17);
    EXPECT_EQ(game.Face(), FaceLook::Playing);
    const auto [sx, sy] = FirstSquare(game.field(), false);
    Click(game, MouseButton::Left, sx, sy);
    // Win by uncovering every safe square still covered.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (!game.field().HasMine(x, y)) Click(game, MouseButton::Left, x, y);
    // The loop above also clicks squares that an earlier click has already opened. Those clicks
    // must neither change the result nor end the game as lost.
    EXPECT_EQ(game.field().state(), FieldState::Won);
    EXPECT_EQ(game.Face(), FaceLook::Won);
    // After the end a press on the board does not surprise the face.
    game.OnMouseButton(MouseButton::Left, true, CentreX(0), CentreY(0));
    EXPECT_EQ(game.Face(), FaceLook::Won);
    // Completes the press above, so no button is left held when the new game starts.
    game.OnMouseButton(MouseButton::Left, false, CentreX(0), CentreY(0));

    game.NewGame();
    const auto [fx, fy] = FirstSquare(game.field(), false);
    Click(game, MouseButton::Left, fx, fy);
    if (!game.field().Over()) {
        // The mine is looked up after the first uncover, so the click goes to a mine of the field
        // as it stands by then.
        const auto [mx, my] = FirstSquare(game.field(), true);
        Click(game, MouseButton::Left, mx, my);
    }
    EXPECT_EQ(game.field().state(), FieldState::Lost);
    EXPECT_EQ(game.Face(), FaceLook::Lost);
}

} // namespace

// Painting only what changed must leave the very pixels a whole repaint
// draws, through uncovers, flags, a loss, a new game and a change of level.
TEST(WinmineGamePaintChanges, MatchesAWholeRepaintAfterEveryStep)
{
    // One buffer and its memo live through the whole test, since PaintChanges builds on what its
    // earlier calls left in them. The other buffer is painted whole at each step for comparison.
    WinmineGame game(GameLevel::Beginner, 7);
    PixelBuffer incremental;
    WinmineGame::PaintMemo memo;
    PixelBuffer whole;
    // The sizes are compared first because pixels of different sized buffers have nothing to say
    // to each other. A failed ASSERT leaves this lambda but not the test, so later steps still
    // run; the step name tells which one failed.
    const auto check = [&](const char* step) {
        game.PaintChanges(incremental, memo);
        game.Paint(whole);
        ASSERT_EQ(incremental.width, whole.width) << step;
        ASSERT_EQ(incremental.height, whole.height) << step;
        EXPECT_TRUE(incremental.pixels == whole.pixels) << step;
    };
    // Aims at a square's centre: its corner (12, 55) + 16 per square, plus 8. Square (4, 4) gives
    // (84, 127).
    const auto click = [&](MouseButton button, int column, int row) {
        const int x = 16 * column + 20;
        const int y = 16 * row + 63;
        game.OnMouseButton(button, true, x, y);
        game.OnMouseButton(button, false, x, y);
    };
    check("fresh");
    click(MouseButton::Left, 4, 4);
    check("first uncover");
    click(MouseButton::Right, 0, 0);
    check("flag");
    // No click comes between this step and the last, so the clock is all that differs.
    game.SetClock(5000);
    check("timer");
    // Opens squares row by row until the game ends, by a mine or by a win; both conditions are
    // needed to leave the two loops.
    for (int row = 0; row < 9 && !game.field().Over(); ++row)
        for (int column = 0; column < 9 && !game.field().Over(); ++column) click(MouseButton::Left, column, row);
    check("game over");
    game.NewGame();
    check("new game");
    // The client area grows from 164 by 207 to 500 by 319, so nothing remembered about the smaller
    // picture may keep a part of the new one from being drawn.
    game.SetLevel(GameLevel::Expert);
    check("expert");
    click(MouseButton::Left, 10, 10);
    check("expert uncover");
}
