// SPDX-License-Identifier: MIT
// Acting on the game: mouse buttons, the published menu and its commands,
// placing the window, the focus, and closing the game.
#include <gtest/gtest.h> // before any X11 header, whose None and Bool are macros

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

#include "game/winmine_game.h"
#include "platform/win_values.h"
#include "support/x11_game_test.h"

namespace {

class X11Input : public X11GameTest {};

struct Press {
    std::uint32_t message;
    int x;
    int y;
};

TEST_F(X11Input, ButtonMessagesArriveInOrderAtTheirPoints)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "11", "--level", "beginner", "--title", "Button test"}));
    WinmineGame model(GameLevel::Beginner, 11);
    // Flag square (3, 3), then left-click it (a flag does not uncover: had
    // the order changed, it would be uncovered); uncover (0, 0); flag and
    // unflag (8, 8) and flag (7, 0).
    const Press presses[] = {
        {WM_RBUTTONDOWN, 68, 111},  {WM_RBUTTONUP, 68, 111},  {WM_LBUTTONDOWN, 68, 111},  {WM_LBUTTONUP, 68, 111},
        {WM_LBUTTONDOWN, 20, 63},   {WM_LBUTTONUP, 20, 63},   {WM_RBUTTONDOWN, 148, 191}, {WM_RBUTTONUP, 148, 191},
        {WM_RBUTTONDOWN, 148, 191}, {WM_RBUTTONUP, 148, 191}, {WM_RBUTTONDOWN, 132, 63},  {WM_RBUTTONUP, 132, 63},
    };
    for (const Press& press : presses) {
        ASSERT_TRUE(desktop_->SendNotifyMessageA(window_, press.message, 0, MAKELPARAM(press.x, press.y)));
        const bool left = press.message == WM_LBUTTONDOWN || press.message == WM_LBUTTONUP;
        const bool down = press.message == WM_LBUTTONDOWN || press.message == WM_RBUTTONDOWN;
        model.OnMouseButton(left ? MouseButton::Left : MouseButton::Right, down, press.x, press.y);
    }
    ASSERT_TRUE(Repaint(*desktop_, window_));
    ASSERT_EQ(model.field().CoverOf(3, 3), Cover::Flagged); // the model agrees with the story above
    ASSERT_EQ(model.field().CoverOf(0, 0), Cover::Uncovered);
    ExpectShowsModel(*desktop_, window_, model);
}

TEST_F(X11Input, OnlyButtonMessagesAndCommandsAreSent)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--level", "beginner", "--title", "Message test"}));
    EXPECT_FALSE(desktop_->SendNotifyMessageA(window_, 0x0100 /* WM_KEYDOWN */, 0, 0));
    EXPECT_FALSE(desktop_->SendNotifyMessageA(0, WM_LBUTTONDOWN, 0, 0));
}

TEST_F(X11Input, TheMenuBarIsReadFromTheGamesProperty)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--level", "beginner", "--title", "Menu test"}));
    const MenuHandle bar = desktop_->GetMenu(window_);
    ASSERT_NE(bar, 0u);
    const MenuHandle game = desktop_->GetSubMenu(bar, 0);
    ASSERT_NE(game, 0u);
    EXPECT_EQ(desktop_->GetSubMenu(bar, 1), 0u); // one menu only
    EXPECT_EQ(desktop_->GetSubMenu(bar, -1), 0u);
    EXPECT_EQ(desktop_->GetSubMenu(game, 0), 0u); // the game menu has no submenus

    const std::uint32_t expected[] = {
        WinmineGame::kCmdNewGame, 0, WinmineGame::kCmdBeginner, WinmineGame::kCmdIntermediate,
        WinmineGame::kCmdExpert,  0, WinmineGame::kCmdExit};
    for (int position = 0; position < 7; ++position)
        EXPECT_EQ(desktop_->GetMenuItemID(game, position), expected[position]) << position;
    EXPECT_EQ(desktop_->GetMenuItemID(game, 7), MENU_ITEM_NONE);
    EXPECT_EQ(desktop_->GetMenuItemID(game, -1), MENU_ITEM_NONE);
    EXPECT_EQ(desktop_->GetMenuItemID(bar, 0), MENU_ITEM_NONE); // it opens a menu
}

TEST_F(X11Input, WindowsWithoutAPublishedMenuBarHaveNone)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--no-menu", "--title", "No menu test"}));
    EXPECT_EQ(desktop_->GetMenu(window_), 0u);
    const Window plain = display_.CreateWindow(display_.root(), 0, 0, 10, 10, "", false);
    EXPECT_EQ(desktop_->GetMenu(plain), 0u);
    display_.SetProperty(plain, "_DEMINEUR_MENU", "UTF8_STRING", "item\t1\tNew\n"); // malformed
    EXPECT_EQ(desktop_->GetMenu(plain), 0u);
    display_.Destroy(plain);
}

TEST_F(X11Input, ALevelCommandResizesTheWindowBeforeTheRepaintIsAnswered)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "4", "--level", "beginner", "--title", "Level test"}));
    const MenuHandle game = desktop_->GetSubMenu(desktop_->GetMenu(window_), 0);
    const std::uint32_t expert = desktop_->GetMenuItemID(game, 4);
    ASSERT_TRUE(desktop_->SendNotifyMessageA(window_, WM_COMMAND, MAKEWPARAM(static_cast<std::uint16_t>(expert), 0),
                                             static_cast<std::intptr_t>(game)));
    ASSERT_TRUE(Repaint(*desktop_, window_));
    WinRect rect{};
    ASSERT_TRUE(desktop_->GetClientRect(window_, &rect));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 500);
    EXPECT_EQ(rect.bottom, 319);

    WinmineGame model(GameLevel::Beginner, 4);
    model.OnCommand(WinmineGame::kCmdExpert);
    ExpectShowsModel(*desktop_, window_, model);
}

TEST_F(X11Input, TopMostPlacesTheWindowAndKeepsItsSize)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--level", "beginner", "--title", "Place test"}));
    ASSERT_TRUE(desktop_->SetWindowPos(window_, HWND_TOPMOST, 240, 320, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW));
    int x = 0;
    int y = 0;
    display_.ScreenPosition(window_, x, y);
    EXPECT_EQ(x, 240);
    EXPECT_EQ(y, 320);
    WinRect rect{};
    ASSERT_TRUE(desktop_->GetClientRect(window_, &rect));
    EXPECT_EQ(rect.right, 164);
    EXPECT_EQ(rect.bottom, 207);
    EXPECT_FALSE(desktop_->SetWindowPos(0x7FFFFFF, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW));
}

TEST_F(X11Input, TopMostShowsAHiddenWindowAndAsksToKeepItAbove)
{
    ASSERT_TRUE(desktop_);
    const Window hidden = display_.CreateWindow(display_.root(), 0, 0, 40, 30, "Hidden", false);
    ASSERT_TRUE(desktop_->SetWindowPos(hidden, HWND_TOPMOST, 10, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW));
    EXPECT_TRUE(display_.Viewable(hidden));
    EXPECT_TRUE(desktop_->IsWindowVisible(hidden));

    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_.get(), hidden, XInternAtom(display_.get(), "_NET_WM_STATE", False), 0, 32, False,
                       XA_ATOM, &type, &format, &count, &after, &data);
    const Atom above = XInternAtom(display_.get(), "_NET_WM_STATE_ABOVE", False);
    bool found = false;
    for (unsigned long i = 0; i < count; ++i)
        found = found || static_cast<Atom>(reinterpret_cast<long*>(data)[i]) == above;
    if (data != nullptr) XFree(data);
    EXPECT_TRUE(found);
    display_.Destroy(hidden);
}

// Without a window manager nobody keeps _NET_WM_STATE of a mapped window:
// the desktop writes what it asks there itself, so that a window made
// top-most reads as such, and as not once that is taken back.
TEST_F(X11Input, TopMostIsReadBackAndTakenBackWithoutAWindowManager)
{
    const Window window = display_.CreateWindow(display_.root(), 0, 0, 40, 30, "Kept above", true);
    EXPECT_EQ(desktop_->GetWindowLongA(window, GWL_EXSTYLE), 0);
    for (const bool above : {true, false, true, false}) {
        ASSERT_TRUE(desktop_->SetWindowPos(window, above ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
        EXPECT_EQ(desktop_->GetWindowLongA(window, GWL_EXSTYLE), above ? WS_EX_TOPMOST : 0) << above;
        EXPECT_EQ(desktop_->GetWindowLongA(window, GWL_EXSTYLE + 1), 0) << "no other index";
    }
    display_.Destroy(window);
}

// A window of this process (as a toolkit marks it: _NET_WM_PID and
// WM_CLIENT_MACHINE), made on the test's own connection as a toolkit makes
// its windows on a connection of its own.
Window WindowOfThisProcess(TestDisplay& display)
{
    const Window window = display.CreateWindow(display.root(), 200, 300, 20, 20, "", false);
    const long pid = getpid();
    XChangeProperty(display.get(), window, XInternAtom(display.get(), "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    XChangeProperty(display.get(), window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(host), static_cast<int>(std::strlen(host)));
    display.MapAndWait(window);
    return window;
}

Window Focused(TestDisplay& display)
{
    Window focused = None;
    int revert = 0;
    XGetInputFocus(display.get(), &focused, &revert);
    return focused;
}

// As on Windows for a window of another thread: SetFocus on the game (a
// process of its own) changes nothing and answers 0, so that reading and
// clicking it never take the keyboard from the person at the desktop. The
// game plays all the same: its clicks and commands do not need the focus.
TEST_F(X11Input, SetFocusLeavesTheFocusOfAnotherProcessAloneAndTheGameStillTakesItsInput)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"--seed", "11", "--level", "beginner", "--title", "Focus test"}));
    const Window other = display_.CreateWindow(display_.root(), 300, 300, 20, 20, "", true);
    XSetInputFocus(display_.get(), other, RevertToParent, CurrentTime);
    XSync(display_.get(), False);

    for (int call = 0; call < 3; ++call) EXPECT_EQ(desktop_->SetFocus(window_), 0u) << "call " << call;
    XSync(display_.get(), False);
    EXPECT_EQ(Focused(display_), other);

    WinmineGame model(GameLevel::Beginner, 11);
    for (const bool down : {true, false}) {
        ASSERT_TRUE(desktop_->SendNotifyMessageA(window_, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, MAKELPARAM(20, 63)));
        model.OnMouseButton(MouseButton::Left, down, 20, 63);
    }
    ASSERT_TRUE(Repaint(*desktop_, window_));
    ExpectShowsModel(*desktop_, window_, model);
    EXPECT_EQ(Focused(display_), other);
    display_.Destroy(other);
}

TEST_F(X11Input, SetFocusGivesAWindowOfThisProcessTheFocusAndAnswersThePreviousOne)
{
    const Window own = WindowOfThisProcess(display_);
    const Window other = display_.CreateWindow(display_.root(), 300, 300, 20, 20, "", true);
    XSetInputFocus(display_.get(), other, RevertToParent, CurrentTime);
    XSync(display_.get(), False);

    EXPECT_EQ(desktop_->SetFocus(own), other);
    // The server takes the desktop's request in its own time: requests of
    // two connections have no order between them.
    EXPECT_EQ(Eventually([&] { return Focused(display_); }, own), own);
    EXPECT_EQ(desktop_->SetFocus(own), own);

    // Focus taken away behind our back is noticed (once the focus event
    // has reached the desktop; until then it believes the window has it).
    XSetInputFocus(display_.get(), other, RevertToParent, CurrentTime);
    XSync(display_.get(), False);
    EXPECT_EQ(Eventually([&] { return desktop_->SetFocus(own); }, static_cast<WndHandle>(other)), other);
    display_.Destroy(other);
    display_.Destroy(own);
}

TEST_F(X11Input, TheGameEndsWhenItsWindowIsClosedOrOnItsExitCommand)
{
    {
        ASSERT_NO_FATAL_FAILURE(StartGame({"--title", "Close test"}));
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window_;
        close.xclient.message_type = XInternAtom(display_.get(), "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(display_.get(), "WM_DELETE_WINDOW", False));
        XSendEvent(display_.get(), window_, False, NoEventMask, &close);
        XSync(display_.get(), False);
        EXPECT_EQ(game_->WaitForExit(), 0);
    }
    {
        ASSERT_NO_FATAL_FAILURE(StartGame({"--title", "Exit test"}));
        ASSERT_TRUE(desktop_->SendNotifyMessageA(window_, WM_COMMAND, MAKEWPARAM(WinmineGame::kCmdExit, 0), 0));
        EXPECT_EQ(game_->WaitForExit(), 0);
    }
}

TEST(WinmineCommandLine, BadOptionsEndWithStatusTwoAndHelpWithZero)
{
    GameProcess bad({"--level", "hard"});
    EXPECT_EQ(bad.WaitForExit(), 2);
    GameProcess help({"--help"});
    EXPECT_EQ(help.WaitForExit(), 0);
}

} // namespace
