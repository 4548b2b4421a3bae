// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codes.h"
#include "interactor/demineur_interactor.h"
#include "interactor/fake_game_window.h"
#include "platform/win_values.h"

namespace {

// Checks the input side of the interactor, square clicks and menu commands, by comparing the calls
// a recording desktop logged with the exact text expected. The fixture puts one game window on
// that desktop; Connected() then builds the interactor and empties the log, so a test sees only
// the calls of its own action. Send writes the expected log line for a message to window 10, the
// value of kGameWindow, with its numbers in decimal because the comparison is of plain strings.
std::string Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return "SendNotifyMessageA(10," + std::to_string(message) + "," + std::to_string(wParam) + "," +
           std::to_string(lParam) + ")";
}

class GameInput : public testing::Test {
protected:
    GameInput() { ShowGameWindow(desktop); }
    TDemineurInteractor& Connected()
    {
        // A second call replaces the interactor, so a reference from an earlier call is dead
        // afterwards.
        interactor = std::make_unique<TDemineurInteractor>(desktop);
        desktop.calls.clear();
        return *interactor;
    }

    // Declared before the interactor, so it is destroyed after the interactor built on it.
    RecordingDesktop desktop;
    std::unique_ptr<TDemineurInteractor> interactor;
};

struct ClickCase {
    std::uint8_t column;
    std::uint8_t row;
    bool mark;
    std::uint16_t x;
    std::uint16_t y;
};

TEST_F(GameInput, ClickSendsButtonDownThenUpAtTheSquaresCentreAndNothingElse)
{
    // Squares are 16 pixels apart and the first centre is (20, 63): column 2, row 1 gives 20 + 32
    // = 52 and 63 + 16 = 79.
    const ClickCase cases[] = {
        {0, 0, false, 20, 63},
        {2, 1, true, 52, 79},
        {29, 15, false, 484, 303},    // the expert board's last square
        {255, 255, true, 4100, 4143}, // beyond the board, clicked all the same
    };
    TDemineurInteractor& game = Connected();
    for (const ClickCase& c : cases) {
        desktop.calls.clear();
        EXPECT_EQ(game.ClickSquare(c.column, c.row, c.mark), MSI_OK);
        // The y coordinate goes in the high word: (20, 63) gives 63 * 65536 + 20 = 4128788.
        const std::intptr_t lParam = c.x | (c.y << 16);
        const std::vector<std::string> expected{
            Send(c.mark ? 0x0204u : 0x0201u, 0, lParam),
            Send(c.mark ? 0x0205u : 0x0202u, 0, lParam),
        };
        EXPECT_EQ(desktop.calls, expected) << int(c.column) << "," << int(c.row);
    }
}

TEST_F(GameInput, AFailedButtonDownSendsNoButtonUp)
{
    TDemineurInteractor& game = Connected();
    // Sends are counted from 1, and a failed one is still logged.
    desktop.failingSends = {1};
    EXPECT_EQ(game.ClickSquare(0, 0, false), MSI_ERROR);
    EXPECT_EQ(desktop.calls, std::vector<std::string>{Send(WM_LBUTTONDOWN, 0, MAKELPARAM(20, 63))});
}

TEST_F(GameInput, AFailedButtonUpIsAnError)
{
    TDemineurInteractor& game = Connected();
    desktop.failingSends = {2};
    EXPECT_EQ(game.ClickSquare(0, 0, true), MSI_ERROR);
    EXPECT_EQ(desktop.CountCalls("SendNotifyMessageA"), 2);
}

TEST_F(GameInput, MenuItemSendsItsIdentifierWithTheFirstMenusHandle)
{
    TDemineurInteractor& game = Connected();
    EXPECT_EQ(game.SelectGameMenuItem(3), MSI_OK);
    // Separators take up positions too, so position 3 of kFirstMenuIds is 522.
    const std::vector<std::string> expected{
        "SetFocus(10)",
        "GetMenu(10)",
        "GetSubMenu(70,0)",
        "GetMenuItemID(71,3)",
        Send(WM_COMMAND, 522, 71), // the intermediate level, the first menu
    };
    EXPECT_EQ(desktop.calls, expected);
}

TEST_F(GameInput, NewGameSendsTheFirstItem)
{
    TDemineurInteractor& game = Connected();
    EXPECT_EQ(game.NewGame(), MSI_OK);
    EXPECT_EQ(desktop.CallsStartingWith("SendNotifyMessageA"), std::vector<std::string>{Send(WM_COMMAND, 510, 71)});
    EXPECT_EQ(desktop.CallsStartingWith("GetMenuItemID"), std::vector<std::string>{"GetMenuItemID(71,0)"});
}

TEST_F(GameInput, AMissingMenuOrItemIsAnErrorAndSendsNothing)
{
    struct Case {
        const char* what;
        MenuHandle menuBar;
        MenuHandle firstMenu;
        int position;
    };
    // The menu has seven entries, 0 to 6, so 7 is the first position past its end.
    const Case cases[] = {
        {"no menu bar", 0, kFirstMenu, 0},
        {"no first menu", kMenuBar, 0, 0},
        {"no item at the position", kMenuBar, kFirstMenu, 7},
        {"a negative position", kMenuBar, kFirstMenu, -1},
    };
    for (const Case& c : cases) {
        desktop.windows.front().menuBar = c.menuBar;
        desktop.windows.front().firstMenu = c.firstMenu;
        TDemineurInteractor& game = Connected();
        // Position 0 goes through NewGame, the others through SelectGameMenuItem, so both ways in
        // are held to the same result.
        EXPECT_EQ(c.position == 0 ? game.NewGame() : game.SelectGameMenuItem(c.position), MSI_ERROR) << c.what;
        EXPECT_EQ(desktop.CountCalls("SendNotifyMessageA"), 0) << c.what;
    }
}

TEST_F(GameInput, AFailedSendIsAnError)
{
    TDemineurInteractor& game = Connected();
    desktop.failingSends = {1};
    EXPECT_EQ(game.SelectGameMenuItem(4), MSI_ERROR);
    EXPECT_EQ(desktop.CountCalls("SendNotifyMessageA"), 1);
}

} // namespace
