// SPDX-License-Identifier: MIT
#include "sim/sim_desktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/game_screen.h"
#include "support/painted_screen.h"

namespace {

using Options = SimDesktop::GameWindowOptions;

// Windows calls promise only a nonzero value for success, so the tests compare answers with this
// zero and not with 1.
constexpr WinBool kFalse = 0;

// GoogleTest builds a new fixture for each test, so every test starts with its own desktop: no
// windows, an unused clock and empty records. The helpers go through the same Windows-style calls
// that a reader of the real game makes.
class SimDesktopTest : public testing::Test {
protected:
    // Repaints the window as a reader does before reading it.
    void Refresh(WndHandle window)
    {
        // A failed ASSERT leaves only this helper, and the calling test goes on. Both calls are
        // needed: InvalidateRect marks the area as out of date, and UpdateWindow then paints it.
        WinRect rect;
        ASSERT_NE(desktop.GetClientRect(window, &rect), kFalse);
        ASSERT_NE(desktop.InvalidateRect(window, &rect, kFalse), kFalse);
        ASSERT_NE(desktop.UpdateWindow(window), kFalse);
    }

    // Reads pixels through a device context of the window, as the
    // interactor does, without repainting first.
    painted::PixelSource Pixels(WndHandle window)
    {
        // Each pixel read fetches a device context and gives it back at once, so reading leaves
        // none open. The function refers to the fixture and must not outlive it.
        return [this, window](int x, int y) {
            const DcHandle dc = desktop.GetDC(window);
            const ColorRef colour = desktop.GetPixel(dc, x, y);
            desktop.ReleaseDC(window, dc);
            return colour;
        };
    }

    std::uint8_t Symbol(WndHandle window, int x, int y) { return painted::ReadSymbol(Pixels(window), x, y); }

    std::uint8_t Face(WndHandle window)
    {
        WinRect rect;
        desktop.GetClientRect(window, &rect);
        // The client area is 16 pixels per column plus 20 for the borders, so a width of 164 gives
        // (164 - 20) / 16 = 9 columns, from which the face is located.
        return painted::ReadFace(Pixels(window), (rect.right - 20) / 16);
    }

    WinBool Send(WndHandle window, std::uint32_t message, int x, int y)
    {
        // Each coordinate is packed into 16 bits, as in a real mouse message. A negative one
        // wraps, -4 becoming 0xFFFC, and the receiver has to read it back as signed.
        return desktop.SendNotifyMessageA(window, message, 0,
                                          MAKELPARAM(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)));
    }

    // A click at the centre of square (x, y), as the interactor sends it.
    void Click(WndHandle window, int x, int y, bool mark = false)
    {
        // A click is two messages at the same point, the press and then the release. Their answers
        // are dropped, so a test that cares about delivery calls Send itself.
        Send(window, mark ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, layout::SquareCentreX(x), layout::SquareCentreY(y));
        Send(window, mark ? WM_RBUTTONUP : WM_LBUTTONUP, layout::SquareCentreX(x), layout::SquareCentreY(y));
    }

    WinBool Command(WndHandle window, std::uint32_t id)
    {
        // The id travels in the low word of wParam, and the handle of the first sub-menu goes
        // along in lParam.
        const MenuHandle sub = desktop.GetSubMenu(desktop.GetMenu(window), 0);
        return desktop.SendNotifyMessageA(window, WM_COMMAND, MAKEWPARAM(static_cast<std::uint16_t>(id), 0),
                                          static_cast<std::intptr_t>(sub));
    }

    // Collects the handles the enumeration visits. The default stopAt of 0 is no window's handle,
    // so the walk then runs to its end; answer, when given, receives what EnumChildWindows
    // returned.
    std::vector<WndHandle> Enumerate(WndHandle parent, WndHandle stopAt = 0, WinBool* answer = nullptr)
    {
        struct State {
            std::vector<WndHandle> seen;
            WndHandle stopAt;
        } state{{}, stopAt};
        const WinBool result = desktop.EnumChildWindows(
            parent,
            [](WndHandle window, std::intptr_t param) -> WinBool {
                // The callback is a plain function pointer and can capture nothing, so the state
                // comes through the integer parameter. It lives on the caller's stack, which is
                // enough because the callbacks run before EnumChildWindows returns.
                auto* s = reinterpret_cast<State*>(param);
                s->seen.push_back(window);
                // The window is recorded before this check, so the one that stops the walk is
                // still in the list.
                return window == s->stopAt ? 0 : 1;
            },
            reinterpret_cast<std::intptr_t>(&state));
        if (answer != nullptr) *answer = result;
        return state.seen;
    }

    SimDesktop desktop;
};

// The windows are created as a, b, a1, c, b1, a1x, an order that differs from the expected one, so
// a plain creation-order list would fail. Each window is followed by its whole subtree before its
// next sibling, and the hidden c is listed like the others.
TEST_F(SimDesktopTest, EnumerationIsDepthFirstInCreationOrderAndStops)
{
    const WndHandle a = desktop.OpenWindow({.title = "A"});
    const WndHandle b = desktop.OpenGameWindow({});
    const WndHandle a1 = desktop.OpenWindow({.title = "A1", .parent = a});
    const WndHandle c = desktop.OpenWindow({.title = "C", .visible = false});
    const WndHandle b1 = desktop.OpenGameWindow({.parent = b});
    const WndHandle a1x = desktop.OpenWindow({.title = "A1x", .parent = a1});

    WinBool answer = kFalse;
    EXPECT_EQ(Enumerate(desktop.GetDesktopWindow(), 0, &answer), (std::vector<WndHandle>{a, a1, a1x, b, b1, c}));
    EXPECT_NE(answer, kFalse) << "ran to the end";
    EXPECT_EQ(Enumerate(desktop.GetDesktopWindow(), b1, &answer), (std::vector<WndHandle>{a, a1, a1x, b, b1}));
    EXPECT_EQ(answer, kFalse) << "stopped by the callback";
    // The parent itself is not part of its own enumeration.
    EXPECT_EQ(Enumerate(a), (std::vector<WndHandle>{a1, a1x}));

    desktop.CloseWindow(a1);
    EXPECT_EQ(Enumerate(desktop.GetDesktopWindow()), (std::vector<WndHandle>{a, b, b1, c}))
        << "a closed window goes with its children";
}

// The list of windows changes while it is being walked: "second" is closed before its turn and
// must not reach the callback, while "third" still must.
TEST_F(SimDesktopTest, AWindowClosedDuringTheEnumerationIsSkipped)
{
    desktop.OpenWindow({.title = "first"});
    const WndHandle second = desktop.OpenWindow({.title = "second"});
    desktop.OpenWindow({.title = "third"});
    struct State {
        SimDesktop* desktop;
        WndHandle toClose;
        std::vector<std::string> titles;
    } state{&desktop, second, {}};
    desktop.EnumChildWindows(
        desktop.GetDesktopWindow(),
        [](WndHandle window, std::intptr_t param) -> WinBool {
            auto* s = reinterpret_cast<State*>(param);
            char title[256];
            s->desktop->GetWindowTextA(window, title, 255);
            s->titles.emplace_back(title);
            // This runs again for "third", when the handle is already closed, so closing a window
            // twice has to be harmless.
            s->desktop->CloseWindow(s->toClose); // the first callback closes the second window
            return 1;
        },
        reinterpret_cast<std::intptr_t>(&state));
    EXPECT_EQ(state.titles, (std::vector<std::string>{"first", "third"}));
}

TEST_F(SimDesktopTest, VisibilityFollowsTheWindowAndItsParents)
{
    const WndHandle hidden = desktop.OpenWindow({.title = "hidden", .visible = false});
    const WndHandle childOfHidden = desktop.OpenGameWindow({.parent = hidden});
    const WndHandle shown = desktop.OpenGameWindow({});
    EXPECT_EQ(desktop.IsWindowVisible(hidden), kFalse);
    EXPECT_EQ(desktop.IsWindowVisible(childOfHidden), kFalse);
    EXPECT_NE(desktop.IsWindowVisible(shown), kFalse);
    // The child was opened as visible; its hidden parent alone keeps it off the screen, and its
    // pixels cannot be read.
    EXPECT_EQ(Symbol(childOfHidden, 0, 0), MSI_ERROR) << "a hidden window is not on the screen";

    // Showing the parent is enough to make the child visible and readable again, with no call on
    // the child itself.
    ASSERT_NE(desktop.SetWindowPos(hidden, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW), kFalse);
    EXPECT_NE(desktop.IsWindowVisible(childOfHidden), kFalse);
    EXPECT_EQ(Symbol(childOfHidden, 0, 0), MSI_BLANK);

    desktop.CloseWindow(shown);
    EXPECT_EQ(desktop.IsWindowVisible(shown), kFalse);
    EXPECT_EQ(desktop.IsWindow(shown), kFalse);
}

TEST_F(SimDesktopTest, TitlesAreWindows1252BytesCutToTheBuffer)
{
    const WndHandle game = desktop.OpenGameWindow({.title = SimDesktop::kTitleDemineur});
    char title[256] = "garbage";
    // The count leaves out the terminating zero. "Démineur" has 8 characters, and in Windows-1252
    // the "é" is the single byte 0xE9.
    EXPECT_EQ(desktop.GetWindowTextA(game, title, 255), 8);
    EXPECT_EQ(std::string(title), std::string("D\xE9mineur"));
    // Where char is signed this byte is negative, so without the cast it would not equal 0xE9.
    EXPECT_EQ(static_cast<unsigned char>(title[1]), 0xE9);
    // The size given includes the terminating zero: 4 leaves room for 3 characters.
    EXPECT_EQ(desktop.GetWindowTextA(game, title, 4), 3);
    EXPECT_EQ(std::string(title), "D\xE9m");
    desktop.CloseWindow(game);
    // The buffer still holds the earlier title, so this shows that a failed call empties it.
    EXPECT_EQ(desktop.GetWindowTextA(game, title, 255), 0);
    EXPECT_EQ(title[0], '\0');
}

TEST_F(SimDesktopTest, ClientSizeFollowsTheLevel)
{
    const WndHandle game = desktop.OpenGameWindow({});
    struct Case {
        std::uint32_t command;
        int width, height;
    };
    // The sizes are 16 pixels per square plus 20 across and 63 down: 30 by 16 squares give 500 by
    // 319, and 9 by 9 give 164 by 207. Beginner comes last because a new window already has that
    // size, and the command would otherwise prove nothing.
    for (const Case& c : {Case{WinmineGame::kCmdExpert, 500, 319}, Case{WinmineGame::kCmdIntermediate, 276, 319},
                          Case{WinmineGame::kCmdBeginner, 164, 207}}) {
        ASSERT_NE(Command(game, c.command), kFalse);
        // Left and top start at 1, so the zeros checked below must have been written by the call.
        WinRect rect{1, 1, 0, 0};
        ASSERT_NE(desktop.GetClientRect(game, &rect), kFalse);
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.right, c.width);
        EXPECT_EQ(rect.bottom, c.height);
        Refresh(game);
        EXPECT_EQ(desktop.PaintedPixels(game)->width, c.width);
        // Reads the last square of the board, found by undoing the size formula: for 500 by 319 it
        // is column 29, row 15. This shows that the painted picture grew with the window.
        EXPECT_EQ(Symbol(game, (c.width - 20) / 16 - 1, (c.height - 63) / 16 - 1), MSI_BLANK);
    }
    desktop.CloseWindow(game);
    WinRect rect;
    EXPECT_EQ(desktop.GetClientRect(game, &rect), kFalse);
}

TEST_F(SimDesktopTest, PixelsAreThoseOfTheLastPaint)
{
    const WndHandle game = desktop.OpenGameWindow({.seed = 77});
    const Field& field = desktop.GameOf(game)->field();
    int x = 0;
    while (field.HasMine(x, 0) || field.MinesAround(x, 0) == 0) ++x; // a number: no flood
    EXPECT_EQ(Symbol(game, x, 0), MSI_BLANK);
    // The square holds no mine, so this first click has no mine to move, and the number found
    // above stays right.
    Click(game, x, 0);
    EXPECT_EQ(Symbol(game, x, 0), MSI_BLANK) << "not repainted yet";
    const int paints = desktop.PaintCount(game);
    Refresh(game);
    EXPECT_EQ(desktop.PaintCount(game), paints + 1);
    // The symbol of an open square is the number of mines around it, so the two compare directly.
    EXPECT_EQ(Symbol(game, x, 0), field.MinesAround(x, 0));
    // UpdateWindow alone paints nothing more when nothing is invalid.
    desktop.UpdateWindow(game);
    // The count is the same as before the extra UpdateWindow; without InvalidateRect a reader
    // would go on seeing the old picture.
    EXPECT_EQ(desktop.PaintCount(game), paints + 1);
    // A change made to the game directly shows at the next repaint too.
    desktop.GameOf(game)->NewGame();
    Refresh(game);
    EXPECT_EQ(Symbol(game, x, 0), MSI_BLANK);
}

TEST_F(SimDesktopTest, UnreadablePointsAnswerClrInvalid)
{
    const WndHandle game = desktop.OpenGameWindow({});
    const auto pixel = Pixels(game);
    EXPECT_NE(pixel(0, 0), CLR_INVALID);
    // The client area is 164 by 207, so (163, 206) is its last pixel, and 164 and 207 are the
    // first positions outside.
    EXPECT_NE(pixel(163, 206), CLR_INVALID);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {164, 0}, {0, 207}})
        EXPECT_EQ(pixel(x, y), CLR_INVALID) << x << "," << y;

    // A device context that is not one, and the screen's.
    EXPECT_EQ(desktop.GetPixel(0, 5, 5), CLR_INVALID);
    EXPECT_EQ(desktop.GetPixel(game, 5, 5), CLR_INVALID) << "a window handle is no device context";
    const DcHandle screen = desktop.GetDC(0);
    // The context of the whole screen can be fetched, but no pixel can be read through it.
    EXPECT_EQ(desktop.GetPixel(screen, 5, 5), CLR_INVALID);
    desktop.ReleaseDC(0, screen);

    // Covered by an ordinary window: bringing the game to the top uncovers it.
    desktop.CoverWindow(game, {0, 0, 100, 50});
    // The right and bottom edges of a cover are outside it: with a right edge of 100, column 99 is
    // hidden and column 100 is not.
    EXPECT_EQ(pixel(99, 49), CLR_INVALID);
    EXPECT_NE(pixel(100, 49), CLR_INVALID);
    // One unreadable region is enough for the face to come back as an error and not as some other
    // face.
    EXPECT_EQ(Face(game), MSI_ERROR);
    desktop.SetWindowPos(game, HWND_TOPMOST, 10, 10, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_NE(pixel(99, 49), CLR_INVALID);
    // A top-most cover stays.
    desktop.CoverWindow(game, {12, 55, 28, 71}, true);
    // The cover is exactly square (0, 0), 16 pixels wide from x = 12 and 16 high from y = 55. Its
    // neighbour starts at x = 28 and must stay readable.
    EXPECT_EQ(Symbol(game, 0, 0), MSI_ERROR);
    EXPECT_EQ(Symbol(game, 1, 0), MSI_BLANK);
    desktop.SetWindowPos(game, HWND_TOPMOST, 10, 10, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_EQ(Symbol(game, 0, 0), MSI_ERROR);

    // A device context fetched before the window closed reads nothing after.
    const DcHandle dc = desktop.GetDC(game);
    desktop.CloseWindow(game);
    EXPECT_EQ(desktop.GetPixel(dc, 100, 100), CLR_INVALID);
    // A closed window gives no new context either; 0 is the answer for failure.
    EXPECT_EQ(desktop.GetDC(game), 0u);
}

TEST_F(SimDesktopTest, DeviceContextsAreCountedUntilReleased)
{
    const WndHandle game = desktop.OpenGameWindow({});
    const DcHandle first = desktop.GetDC(game);
    const DcHandle second = desktop.GetDC(game);
    EXPECT_NE(first, 0u);
    // Two contexts of the same window are separate handles, and each needs its own release.
    EXPECT_NE(first, second);
    EXPECT_EQ(desktop.OpenDcCount(), 2);
    // A refused release must leave the context open: the correct call on the next line still
    // succeeds.
    EXPECT_EQ(desktop.ReleaseDC(0, first), 0) << "released for the wrong window";
    EXPECT_EQ(desktop.ReleaseDC(game, first), 1);
    EXPECT_EQ(desktop.ReleaseDC(game, first), 0) << "released twice";
    EXPECT_EQ(desktop.ReleaseDC(game, second), 1);
    EXPECT_EQ(desktop.OpenDcCount(), 0);
}

// Plays one won and one lost game through mouse messages alone. The field is read only to know
// where the mines are; the results are checked on the painted pixels.
TEST_F(SimDesktopTest, MessagesPlayAWholeGame)
{
    for (bool win : {true, false}) {
        const WndHandle game = desktop.OpenGameWindow({.level = GameLevel::Intermediate, .seed = win ? 5u : 6u});
        // The layout is read through this reference during the whole game. The board is 16 by 16,
        // which is why an index is split with % 16 and / 16 below.
        const Field& field = desktop.GameOf(game)->field();
        // Open one safe square first, so that no mine moves away later.
        int firstSafe = 0;
        while (field.HasMine(firstSafe % 16, firstSafe / 16)) ++firstSafe;
        Click(game, firstSafe % 16, firstSafe / 16);
        // Flag every mine with the right button, then open every safe square.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (field.HasMine(x, y)) Click(game, x, y, true);
        Refresh(game);
        // As many flags as mines bring the mine counter to zero.
        EXPECT_EQ(painted::ReadCounterText(Pixels(game), 17, 17), "000");
        int firstMine = 0;
        while (!field.HasMine(firstMine % 16, firstMine / 16)) ++firstMine;
        EXPECT_EQ(Symbol(game, firstMine % 16, firstMine / 16), MSI_FLAG);
        bool lost = false;
        for (int y = 0; y < 16 && !lost; ++y)
            for (int x = 0; x < 16 && !lost; ++x) {
                if (field.HasMine(x, y)) {
                    // The mines stay flagged in the won game, which is won by opening the last
                    // safe square.
                    if (win) continue;
                    // A flagged square does not open on a left click, so the flag has to go before
                    // the mine can be stepped on.
                    Click(game, x, y, true); // lift the flag and step on it
                    Click(game, x, y);
                    lost = true;
                } else {
                    // An earlier click may have opened this square by flooding; the click is sent
                    // all the same.
                    Click(game, x, y);
                }
            }
        Refresh(game);
        EXPECT_EQ(Face(game), win ? MSI_WON : MSI_LOST);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const std::uint8_t symbol = Symbol(game, x, y);
                if (field.HasMine(x, y)) {
                    // Both are possible at the end: mines still flagged keep their flag, and the
                    // one stepped on shows as a mine.
                    EXPECT_TRUE(symbol == MSI_FLAG || symbol == MSI_MINE) << x << "," << y;
                } else if (field.CoverOf(x, y) == Cover::Uncovered) {
                    // Only open squares are compared. The lost game ends early and leaves safe
                    // squares covered, with no number to read.
                    EXPECT_EQ(symbol, field.MinesAround(x, y)) << x << "," << y;
                }
            }
        desktop.CloseWindow(game);
    }
}

TEST_F(SimDesktopTest, MessagesAreRecordedAndFailOnClosedWindows)
{
    const WndHandle game = desktop.OpenGameWindow({});
    Click(game, 2, 1, true);
    // The right click is recorded as two messages, the press first.
    ASSERT_EQ(desktop.Messages().size(), 2u);
    const auto& down = desktop.Messages()[0];
    EXPECT_EQ(down.window, game);
    EXPECT_EQ(down.message, WM_RBUTTONDOWN);
    EXPECT_EQ(down.wParam, 0u);
    // Squares start at (12, 55) and are 16 wide, so the centre of (2, 1) is 12 + 32 + 8 = 52
    // across and 55 + 16 + 8 = 79 down.
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(down.lParam)), 52);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(down.lParam)), 79);
    EXPECT_EQ(desktop.GameOf(game)->field().CoverOf(2, 1), Cover::Flagged);

    // A press off the board, at negative coordinates, does nothing.
    EXPECT_NE(Send(game, WM_RBUTTONDOWN, -4, 63), kFalse);
    // The message was delivered, but only the flag from the click above is there. Had -4 been read
    // as unsigned or clamped to the board, the result could differ.
    EXPECT_EQ(desktop.GameOf(game)->field().Flags(), 1);

    desktop.CloseWindow(game);
    EXPECT_EQ(Send(game, WM_LBUTTONDOWN, 20, 63), kFalse);
    EXPECT_EQ(desktop.SendNotifyMessageA(0x12345, WM_LBUTTONDOWN, 0, 0), kFalse);
    // A message that fails is still recorded, marked as not delivered, so a test can see what was
    // sent to a window that was gone.
    EXPECT_FALSE(desktop.Messages().back().delivered);
}

TEST_F(SimDesktopTest, FirstMenuAnswersTheGameCommands)
{
    const WndHandle game = desktop.OpenGameWindow({});
    const MenuHandle bar = desktop.GetMenu(game);
    ASSERT_NE(bar, 0u);
    const MenuHandle sub = desktop.GetSubMenu(bar, 0);
    ASSERT_NE(sub, 0u);
    EXPECT_EQ(desktop.GetSubMenu(bar, 1), 0u);
    EXPECT_EQ(desktop.GetMenuItemID(bar, 0), MENU_ITEM_NONE) << "the bar's item opens a menu";
    // Positions 1, 5 and 7 carry no command and answer MENU_ITEM_NONE, as do positions out of
    // range. Code that looks for a command must step over them and not take the first one for the
    // end of the menu.
    const std::vector<std::uint32_t> expected{
        WinmineGame::kCmdNewGame, MENU_ITEM_NONE, WinmineGame::kCmdBeginner, WinmineGame::kCmdIntermediate,
        WinmineGame::kCmdExpert,  MENU_ITEM_NONE, WinmineGame::kCmdExit,     MENU_ITEM_NONE};
    for (int position = 0; position < static_cast<int>(expected.size()); ++position)
        EXPECT_EQ(desktop.GetMenuItemID(sub, position), expected[static_cast<std::size_t>(position)]) << position;
    EXPECT_EQ(desktop.GetMenuItemID(sub, -1), MENU_ITEM_NONE);

    // A second game has menus of its own.
    const WndHandle other = desktop.OpenGameWindow({});
    EXPECT_NE(desktop.GetMenu(other), bar);

    // Windows without a menu.
    EXPECT_EQ(desktop.GetMenu(desktop.OpenGameWindow({.hasMenu = false})), 0u);
    EXPECT_EQ(desktop.GetMenu(desktop.OpenWindow({.title = "decoy"})), 0u);

    // Exit closes the game, and its menus with it.
    ASSERT_NE(Command(game, WinmineGame::kCmdExit), kFalse);
    EXPECT_EQ(desktop.IsWindow(game), kFalse);
    EXPECT_EQ(desktop.GetSubMenu(bar, 0), 0u);
    EXPECT_EQ(desktop.GetMenuItemID(sub, 0), MENU_ITEM_NONE);
}

TEST_F(SimDesktopTest, NewGameCommandStartsOver)
{
    const WndHandle game = desktop.OpenGameWindow({});
    Click(game, 4, 4);
    // Makes sure that the click really started the game; otherwise the check after the command
    // would pass without testing anything.
    ASSERT_TRUE(desktop.GameOf(game)->field().Started());
    ASSERT_NE(Command(game, WinmineGame::kCmdNewGame), kFalse);
    EXPECT_FALSE(desktop.GameOf(game)->field().Started());
    // The command is carried out whatever lParam holds.
    Click(game, 4, 4);
    // Sends the message without the helper: wParam is the bare id, its high word zero, and lParam
    // is 0 where the helper puts the menu handle.
    desktop.SendNotifyMessageA(game, WM_COMMAND, WinmineGame::kCmdNewGame, 0);
    EXPECT_FALSE(desktop.GameOf(game)->field().Started());
}

TEST_F(SimDesktopTest, ProcessStartLaunchesRegisteredPrograms)
{
    ProcessInformation info;
    EXPECT_EQ(desktop.CreateProcessA(nullptr, "winmine.exe", kFalse, 0, "C:\\WINDOWS", &info), kFalse)
        << "nothing registered";
    ASSERT_EQ(desktop.Launches().size(), 1u);
    // A failed start is recorded as well, with started false.
    EXPECT_FALSE(desktop.Launches()[0].started);

    desktop.RegisterProgram("winmine.exe", SimDesktop::GameProgram({.title = SimDesktop::kTitleDemineur}, 250));
    // The program's name is matched without regard to case.
    ASSERT_NE(desktop.CreateProcessA(nullptr, "WINMINE.EXE", kFalse, 0, "D:\\Win", &info), kFalse);
    EXPECT_NE(info.hProcess, 0u);
    EXPECT_NE(info.hThread, 0u);
    EXPECT_EQ(desktop.Launches().back().currentDirectory, std::optional<std::string>("D:\\Win"));
    EXPECT_TRUE(Enumerate(desktop.GetDesktopWindow()).empty()) << "the game takes 250 ms to open";
    desktop.Sleep(100);
    EXPECT_TRUE(Enumerate(desktop.GetDesktopWindow()).empty());
    // 100 + 200 = 300 ms have now passed on the virtual clock, more than the 250 the program
    // needs.
    desktop.Sleep(200);
    const auto windows = Enumerate(desktop.GetDesktopWindow());
    ASSERT_EQ(windows.size(), 1u);
    char title[16];
    desktop.GetWindowTextA(windows[0], title, 16);
    EXPECT_EQ(std::string(title), SimDesktop::kTitleDemineur);

    // A started process gives two handles, one for the process and one for its thread, and the
    // caller has to close both.
    EXPECT_EQ(desktop.OpenProcessHandleCount(), 2);
    EXPECT_NE(desktop.CloseHandle(info.hProcess), kFalse);
    EXPECT_NE(desktop.CloseHandle(info.hThread), kFalse);
    EXPECT_EQ(desktop.CloseHandle(info.hThread), kFalse) << "closed twice";
    EXPECT_EQ(desktop.OpenProcessHandleCount(), 0);

    // The program is found by its file name inside a quoted path, with the arguments after it
    // ignored. A null directory is recorded as no value, distinct from an empty text.
    ASSERT_NE(desktop.CreateProcessA(nullptr, "\"C:\\Games\\winmine.exe\" /x", kFalse, 0, nullptr, &info), kFalse);
    EXPECT_EQ(desktop.Launches().back().currentDirectory, std::nullopt);
}

TEST_F(SimDesktopTest, AProgramMayNeverOpenAWindow)
{
    // An empty program is registered, so starting it succeeds but nothing opens. This is the
    // situation in which a caller waiting for the window has to give up.
    desktop.RegisterProgram("winmine.exe", {});
    ProcessInformation info;
    ASSERT_NE(desktop.CreateProcessA(nullptr, "winmine.exe", kFalse, 0, "C:\\WINDOWS", &info), kFalse);
    desktop.Sleep(60'000);
    EXPECT_TRUE(desktop.OpenWindows().empty());
}

TEST_F(SimDesktopTest, VirtualClockWrapsAndFeedsTheGameTimer)
{
    desktop.SetTickCount(0xFFFFFF00u);
    EXPECT_EQ(desktop.GetTickCount(), 0xFFFFFF00u);
    // 0xFFFFFF00 + 0x180 = 0x100000080, which 32 bits cut to 0x80. NowMs counts from the start
    // without wrapping and is not moved by SetTickCount, so it reads 0x180.
    desktop.Sleep(0x180);
    EXPECT_EQ(desktop.GetTickCount(), 0x80u);
    EXPECT_EQ(desktop.NowMs(), 0x180u);
    EXPECT_EQ(desktop.Sleeps(), (std::vector<std::uint32_t>{0x180}));

    const WndHandle game = desktop.OpenGameWindow({});
    Click(game, 0, 0);
    Refresh(game);
    // The time counter shows 1 as soon as the first square is opened, so five more seconds bring
    // it to 6. It is placed from the right edge, at 164 - 56 = 108 across.
    EXPECT_EQ(painted::ReadCounterText(Pixels(game), 164 - 56, 17), "001");
    desktop.Sleep(5'000);
    EXPECT_EQ(painted::ReadCounterText(Pixels(game), 164 - 56, 17), "001") << "not repainted yet";
    Refresh(game);
    EXPECT_EQ(painted::ReadCounterText(Pixels(game), 164 - 56, 17), "006");
}

TEST_F(SimDesktopTest, RecordsCanBeTurnedOffAndAreBounded)
{
    desktop.SetRecording(false);
    desktop.Sleep(10);
    EXPECT_TRUE(desktop.Sleeps().empty());
    EXPECT_EQ(desktop.NowMs(), 10u) << "the clock goes on";
    desktop.SetRecording(true);
    // Runs one time more than the limit, so exactly one sleep goes unrecorded and sets the
    // truncation mark. The clock still counts it, as NowMs shows below.
    for (std::size_t i = 0; i <= SimDesktop::kRecordLimit; ++i) desktop.Sleep(1);
    EXPECT_EQ(desktop.Sleeps().size(), SimDesktop::kRecordLimit);
    EXPECT_TRUE(desktop.RecordsTruncated());
    EXPECT_EQ(desktop.NowMs(), 10u + SimDesktop::kRecordLimit + 1);
    // Clearing empties the lists and also lifts the truncation mark, so recording works again
    // afterwards.
    desktop.ClearRecords();
    EXPECT_FALSE(desktop.RecordsTruncated());
    desktop.Sleep(1);
    EXPECT_EQ(desktop.Sleeps().size(), 1u);
}

TEST_F(SimDesktopTest, TimedActionsRunInOrderAtTheirTime)
{
    std::vector<std::pair<int, std::uint64_t>> ran;
    // The latest action is registered first, so the result shows the order by time. The two at 100
    // ms keep the order in which they were registered.
    desktop.At(300, [&] { ran.emplace_back(3, desktop.NowMs()); });
    desktop.At(100, [&] { ran.emplace_back(1, desktop.NowMs()); });
    desktop.At(100, [&] { ran.emplace_back(2, desktop.NowMs()); });
    desktop.Sleep(99);
    EXPECT_TRUE(ran.empty());
    desktop.Sleep(1000);
    // Within one long sleep each action sees the clock at its own due time, not at the end of the
    // sleep. The clock then goes on to 99 + 1000 = 1099.
    EXPECT_EQ(ran, (std::vector<std::pair<int, std::uint64_t>>{{1, 100}, {2, 100}, {3, 300}}));
    EXPECT_EQ(desktop.NowMs(), 1099u);
}

TEST_F(SimDesktopTest, AWindowCanVanishMidGame)
{
    const WndHandle game = desktop.OpenGameWindow({});
    // The third message is still delivered and answers success, then the window goes; the fourth
    // is the first to fail. A caller therefore learns of the loss one message late.
    desktop.CloseAfterMessages(game, 3);
    EXPECT_NE(Send(game, WM_LBUTTONDOWN, 20, 63), kFalse);
    EXPECT_NE(Send(game, WM_LBUTTONUP, 20, 63), kFalse);
    EXPECT_NE(Send(game, WM_RBUTTONDOWN, 36, 63), kFalse);
    EXPECT_EQ(desktop.IsWindow(game), kFalse);
    EXPECT_EQ(Send(game, WM_RBUTTONUP, 36, 63), kFalse);

    const WndHandle later = desktop.OpenGameWindow({});
    desktop.At(500, [&] { desktop.CloseWindow(later); });
    desktop.Sleep(499);
    EXPECT_NE(desktop.IsWindow(later), kFalse);
    // Reaches 500 exactly: an action is due at its time, not after it.
    desktop.Sleep(1);
    EXPECT_EQ(desktop.IsWindow(later), kFalse);
    // Every access to a closed window answers failure, a null game here and kFalse below, so
    // callers must check before using the result.
    EXPECT_EQ(desktop.GameOf(later), nullptr);
    EXPECT_EQ(desktop.UpdateWindow(later), kFalse);
    EXPECT_EQ(desktop.InvalidateRect(later, nullptr, kFalse), kFalse);
}

TEST_F(SimDesktopTest, WindowPlacementIsRecordedAndApplied)
{
    const WndHandle game = desktop.OpenGameWindow({});
    ASSERT_NE(desktop.SetWindowPos(game, HWND_TOPMOST, 240, 320, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW), kFalse);
    EXPECT_TRUE(desktop.IsTopmost(game));
    ASSERT_EQ(desktop.WindowPosCalls().size(), 1u);
    const auto& call = desktop.WindowPosCalls()[0];
    EXPECT_EQ(call.window, game);
    EXPECT_EQ(call.insertAfter, HWND_TOPMOST);
    EXPECT_EQ(call.x, 240);
    EXPECT_EQ(call.y, 320);
    EXPECT_EQ(call.flags, SWP_NOSIZE | SWP_SHOWWINDOW);
    WinRect rect;
    desktop.GetClientRect(game, &rect);
    // The width and height of 0 passed above are ignored because of SWP_NOSIZE.
    EXPECT_EQ(rect.right, 164) << "the game keeps its size";

    // No window had the focus before, so this 0 is not a failure. The answer alone cannot tell
    // that case from the closed window at the end of this test.
    EXPECT_EQ(desktop.SetFocus(game), 0u);
    EXPECT_EQ(desktop.SetFocus(game), game) << "answers the window that had the focus";
    EXPECT_EQ(desktop.FocusCalls(), (std::vector<WndHandle>{game, game}));

    desktop.CloseWindow(game);
    EXPECT_EQ(desktop.SetWindowPos(game, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE), kFalse);
    EXPECT_EQ(desktop.SetFocus(game), 0u);
}

TEST_F(SimDesktopTest, ScreenSizeAndWindowsDirectoryAreConfigurable)
{
    const DcHandle screen = desktop.GetDC(0);
    EXPECT_EQ(desktop.GetDeviceCaps(screen, HORZSIZE), 320);
    EXPECT_EQ(desktop.GetDeviceCaps(screen, VERTSIZE), 240);
    desktop.SetScreenMillimetres(477, 268);
    EXPECT_EQ(desktop.GetDeviceCaps(screen, HORZSIZE), 477);
    EXPECT_EQ(desktop.GetDeviceCaps(screen, VERTSIZE), 268);
    desktop.ReleaseDC(0, screen);
    EXPECT_EQ(desktop.GetDeviceCaps(screen, HORZSIZE), 0) << "released";

    char buffer[255];
    // The length leaves out the terminating zero when the path fits, but the size asked for on a
    // short buffer includes it. With 10 characters, a buffer of 10 is one too small and the answer
    // is 11.
    EXPECT_EQ(desktop.GetWindowsDirectoryA(buffer, 255), 10u);
    EXPECT_EQ(std::string(buffer), "C:\\WINDOWS");
    EXPECT_EQ(desktop.GetWindowsDirectoryA(buffer, 10), 11u) << "too small: the size needed";
    desktop.SetWindowsDirectory("");
    // An empty directory answers 0, the value by which this Windows call reports failure.
    EXPECT_EQ(desktop.GetWindowsDirectoryA(buffer, 255), 0u);
}

} // namespace
