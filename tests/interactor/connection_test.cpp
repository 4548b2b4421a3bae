// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codes.h"
#include "interactor/demineur_interactor.h"
#include "interactor/fake_game_window.h"
#include "platform/win_values.h"

namespace {

FakeWindow Window(WndHandle handle, std::string title, bool visible = true, WndHandle parent = 0)
{
    FakeWindow window;
    window.handle = handle;
    window.title = std::move(title);
    window.visible = visible;
    window.parent = parent;
    return window;
}

// The calls of a Connect that matter to its order, in the order made.
std::vector<std::string> ConnectSteps(const RecordingDesktop& desktop)
{
    std::vector<std::string> steps;
    for (const std::string& call : desktop.calls)
        for (const char* name :
             {"EnumChildWindows", "CreateProcessA", "CloseHandle", "Sleep", "SetWindowPos", "SetFocus"})
            if (call.rfind(name, 0) == 0) steps.push_back(call);
    return steps;
}

struct SearchCase {
    const char* what;
    std::vector<FakeWindow> windows;
    WndHandle expected; // 0: nothing taken
};

class WindowSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(WindowSearch, TakesTheFirstVisibleWindowWithAnExactGameTitle)
{
    RecordingDesktop desktop;
    desktop.windows = GetParam().windows;
    ShowGameFace(desktop);                 // every window shows it: the title decides
    desktop.createProcessSucceeds = false; // a miss leaves Handle at 0
    TDemineurInteractor interactor(desktop);
    EXPECT_EQ(interactor.Handle, GetParam().expected);
    if (GetParam().expected != 0) {
        EXPECT_EQ(desktop.processesStarted, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Titles, WindowSearch,
    testing::Values(SearchCase{"English", {Window(5, "Calculator"), Window(10, "Minesweeper")}, 10},
                    SearchCase{"French", {Window(10, "D\xE9mineur")}, 10},
                    SearchCase{"FrenchInUtf8", {Window(10, "D\xC3\xA9mineur")}, 0},
                    SearchCase{"FrenchWithoutAccent", {Window(10, "Demineur")}, 0},
                    SearchCase{"Hidden", {Window(10, "Minesweeper", false)}, 0},
                    SearchCase{"HiddenThenVisible", {Window(10, "Minesweeper", false), Window(11, "Minesweeper")}, 11},
                    SearchCase{"LowerCase", {Window(10, "minesweeper")}, 0},
                    SearchCase{"UpperCase", {Window(10, "MINESWEEPER"), Window(11, "D\xC9MINEUR")}, 0},
                    SearchCase{"ExtraText", {Window(10, "Minesweeper - Help"), Window(11, "Minesweeper ")}, 0},
                    SearchCase{"PrefixOnly", {Window(10, "Minesweepe"), Window(11, "D\xE9mineu")}, 0},
                    SearchCase{"TextAfterAZeroByteIsNotTitle", {Window(10, std::string("Minesweeper\0 2", 14))}, 10},
                    SearchCase{"FirstOfTwoFrenchFirst", {Window(10, "D\xE9mineur"), Window(11, "Minesweeper")}, 10},
                    SearchCase{"FirstOfTwoEnglishFirst", {Window(11, "Minesweeper"), Window(10, "D\xE9mineur")}, 11},
                    SearchCase{"Child", {Window(20, "Host"), Window(21, "Minesweeper", true, 20)}, 21},
                    SearchCase{"ChildBeforeLaterTopLevel",
                               {Window(20, "Host"), Window(22, "Minesweeper"), Window(21, "D\xE9mineur", true, 20)},
                               21},
                    SearchCase{"GrandChild",
                               {Window(20, "Host"), Window(21, "Pane", true, 20), Window(22, "Minesweeper", true, 21)},
                               22},
                    SearchCase{"LongTitle", {Window(10, "Minesweeper" + std::string(300, 'x'))}, 0}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.what); });

TEST(FindGameWindowProc, ReadsTheTitleIntoA256ByteBufferWithAMaximumOf255)
{
    RecordingDesktop desktop;
    ShowGameWindow(desktop);
    TDemineurInteractor interactor(desktop);
    ASSERT_EQ(desktop.CountCalls("GetWindowTextA"), 1);
    EXPECT_EQ(desktop.CallsStartingWith("GetWindowTextA")[0], "GetWindowTextA(10,255)");
    // A window is looked at by title and visibility; the search stops at it.
    EXPECT_EQ(desktop.CallsStartingWith("EnumChildWindows"), std::vector<std::string>{"EnumChildWindows(1)"});
}

TEST(Connect, WithTheGameOpenPlacesItTopMostAtVertsizeHorzsizeThenFocusesIt)
{
    RecordingDesktop desktop;
    desktop.horizontalMm = 320;
    desktop.verticalMm = 240;
    ShowGameWindow(desktop);
    TDemineurInteractor interactor(desktop);

    const std::vector<std::string> expected{
        "GetDesktopWindow()",
        "EnumChildWindows(1)",
        "GetWindowTextA(10,255)",
        "IsWindowVisible(10)",
        // The face is read where the window is: it shows the game.
        "SetFocus(10)",
        "GetClientRect(10)",
        "InvalidateRect(10,0,0,164,207,0)",
        "UpdateWindow(10)",
        "GetClientRect(10)",
        "GetDC(10)",
        "GetPixel(1010,80,30)",
        "GetPixel(1010,81,31)",
        "GetPixel(1010,80,32)",
        "ReleaseDC(10,1010)",
        "GetDC(0)",
        "GetDeviceCaps(50,4)",
        "GetDeviceCaps(50,6)",
        "ReleaseDC(0,50)",
        "SetWindowPos(10,-1,240,320,0,0,65)", // HWND_TOPMOST, SWP_NOSIZE | SWP_SHOWWINDOW
        "SetFocus(10)",
    };
    EXPECT_EQ(desktop.calls, expected);
    EXPECT_EQ(interactor.Handle, kGameWindow);
    EXPECT_EQ(desktop.processesStarted, 0);
    EXPECT_EQ(interactor.Connect(), MSI_OK);
}

TEST(Connect, AWindowThatCannotBePlacedStillConnects)
{
    RecordingDesktop desktop;
    desktop.setWindowPosSucceeds = false;
    ShowGameWindow(desktop);
    TDemineurInteractor interactor(desktop);
    EXPECT_EQ(interactor.Handle, kGameWindow);
    EXPECT_EQ(desktop.calls.back(), "SetFocus(10)");
    EXPECT_EQ(interactor.Connect(), MSI_OK);
}

TEST(Connect, SizesAreZeroAfterConnectingAnd127WithoutAGame)
{
    RecordingDesktop withGame;
    ShowGameWindow(withGame);
    TDemineurInteractor connected(withGame);
    EXPECT_EQ(connected.GetWidth(), 0);
    EXPECT_EQ(connected.GetHeight(), 0);

    RecordingDesktop withoutGame;
    withoutGame.createProcessSucceeds = false;
    TDemineurInteractor unconnected(withoutGame);
    unconnected.Width = 9; // a stale size is not shown while unconnected
    unconnected.Height = 9;
    EXPECT_EQ(unconnected.GetWidth(), 127);
    EXPECT_EQ(unconnected.GetHeight(), 127);
}

// The game is started once and waited for, however many searches its window
// takes to show, up to the bound.
class SlowGameStart : public testing::TestWithParam<int> {};

TEST_P(SlowGameStart, StartsTheGameOnceInTheWindowsDirectoryAndSearchesEvery100Ms)
{
    const int showsOnSearch = GetParam();
    RecordingDesktop desktop;
    desktop.windowsDirectory = "C:\\WINDOWS";
    desktop.startedGame = GameWindow();
    desktop.startedGameShowsOnSearch = showsOnSearch;
    ShowGameFace(desktop);
    TDemineurInteractor interactor(desktop);

    EXPECT_EQ(interactor.Handle, kGameWindow);
    EXPECT_EQ(desktop.processesStarted, 1);
    EXPECT_EQ(desktop.searches, 1 + showsOnSearch);

    std::vector<std::string> expected{"EnumChildWindows(1)", "CreateProcessA(null,winmine.exe,0,0,C:\\WINDOWS)",
                                      "CloseHandle(801)", "CloseHandle(802)"};
    for (int i = 0; i < showsOnSearch; ++i) {
        expected.push_back("Sleep(100)");
        expected.push_back("EnumChildWindows(1)");
    }
    expected.push_back("SetFocus(10)"); // the repaint before the face is read
    expected.push_back("SetWindowPos(10,-1,240,320,0,0,65)");
    expected.push_back("SetFocus(10)");
    EXPECT_EQ(ConnectSteps(desktop), expected);
}

INSTANTIATE_TEST_SUITE_P(SearchesAfterStart, SlowGameStart,
                         testing::Values(1, 2, 7, TDemineurInteractor::kSearchesAfterStart));

TEST(Connect, AGameThatNeverShowsAWindowIsGivenUpAfterTenSecondsWithOneProcess)
{
    RecordingDesktop desktop;
    desktop.startedGame = GameWindow();
    desktop.startedGameShowsOnSearch = TDemineurInteractor::kSearchesAfterStart + 1; // one too late
    TDemineurInteractor interactor(desktop);

    EXPECT_EQ(interactor.Handle, 0u);
    EXPECT_EQ(desktop.processesStarted, 1);
    EXPECT_EQ(desktop.searches, 1 + TDemineurInteractor::kSearchesAfterStart);
    EXPECT_EQ(desktop.CountCalls("Sleep(100)"), TDemineurInteractor::kSearchesAfterStart);
    EXPECT_EQ(desktop.GetTickCount(), 10000u); // the fake's clock: the sleeps in all
    EXPECT_EQ(desktop.CountCalls("SetWindowPos"), 0);
    EXPECT_EQ(interactor.GetWidth(), 127);

    RecordingDesktop never;
    TDemineurInteractor giveUp(never);
    never.processesStarted = 0;
    EXPECT_EQ(giveUp.Connect(), MSI_ERROR);
    EXPECT_EQ(never.processesStarted, 1);
}

TEST(Connect, NoGameExecutableAnswersErrorAtOnceAndLeavesHandleZero)
{
    RecordingDesktop desktop;
    desktop.createProcessSucceeds = false;
    TDemineurInteractor interactor(desktop);

    EXPECT_EQ(interactor.Handle, 0u);
    EXPECT_EQ(interactor.GetWidth(), 127);
    EXPECT_EQ(interactor.GetHeight(), 127);
    EXPECT_EQ(desktop.calls.back(), "CreateProcessA(null,winmine.exe,0,0,C:\\WINDOWS)");
    EXPECT_EQ(desktop.searches, 1);

    desktop.calls.clear();
    EXPECT_EQ(interactor.Connect(), MSI_ERROR);
    EXPECT_EQ(desktop.CountCalls("Sleep"), 0);
    EXPECT_EQ(desktop.CountCalls("CreateProcessA"), 1);
}

TEST(Connect, AnUnknownWindowsDirectoryLeavesTheGameInOurCurrentDirectory)
{
    RecordingDesktop desktop;
    desktop.windowsDirectoryAnswer = 0; // GetWindowsDirectoryA fails
    desktop.createProcessSucceeds = false;
    TDemineurInteractor interactor(desktop);
    EXPECT_EQ(desktop.CountCalls("CreateProcessA"), 1);
    EXPECT_TRUE(desktop.lastCurrentDirectoryWasNull);
}

struct WindowsDirCase {
    std::string directory;
    std::optional<std::uint32_t> answer; // none: as GetWindowsDirectoryA answers
    std::string expected;
};

TEST(GetWindowsDir, AnswersTheDirectoryOrEmptyWhenItFailsOrDoesNotFit)
{
    const std::string longest(254, 'd'); // 254 bytes and the zero fill the 255-byte buffer
    const WindowsDirCase cases[] = {
        {"C:\\WINDOWS", std::nullopt, "C:\\WINDOWS"},
        {"/usr/share/demineur", std::nullopt, "/usr/share/demineur"},
        {longest, std::nullopt, longest},
        {longest + "d", std::nullopt, ""}, // answers 256, the size it needs
        {"C:\\WINDOWS", 0, ""},            // failure
        {"C:\\WINDOWS", 255, ""},          // a size, not a length
    };
    for (const WindowsDirCase& c : cases) {
        RecordingDesktop desktop;
        desktop.windowsDirectory = c.directory;
        desktop.windowsDirectoryAnswer = c.answer;
        EXPECT_EQ(GetWindowsDir(desktop), c.expected) << c.directory.size() << " bytes";
        EXPECT_EQ(desktop.calls, std::vector<std::string>{"GetWindowsDirectoryA(255)"});
    }
}

TEST(RefreshWindow, FocusesThenInvalidatesTheWholeClientAreaWithoutEraseThenUpdates)
{
    RecordingDesktop desktop;
    FakeWindow window = GameWindow();
    window.client = {0, 0, 500, 319};
    desktop.windows.push_back(window);
    RefreshWindow(desktop, kGameWindow);
    const std::vector<std::string> expected{"SetFocus(10)", "GetClientRect(10)", "InvalidateRect(10,0,0,500,319,0)",
                                            "UpdateWindow(10)"};
    EXPECT_EQ(desktop.calls, expected);
}

TEST(PlaceWindow, AnswersWhetherTheWindowWasPlaced)
{
    RecordingDesktop desktop;
    ShowGameWindow(desktop);
    TDemineurInteractor interactor(desktop);
    desktop.calls.clear();
    desktop.horizontalMm = 508;
    desktop.verticalMm = 286;
    EXPECT_EQ(interactor.PlaceWindow(HWND_TOP), MSI_OK);
    EXPECT_EQ(desktop.calls.back(), "SetWindowPos(10,0,286,508,0,0,65)");
    desktop.setWindowPosSucceeds = false;
    EXPECT_EQ(interactor.PlaceWindow(HWND_TOPMOST), MSI_ERROR);
    EXPECT_EQ(desktop.OpenDcs(), 0);
}

// Without a game window every reading and every input fails at once,
// without a single call to the system.
TEST(Unconnected, ReadingsAndInputsFailWithoutCallingTheSystem)
{
    RecordingDesktop desktop;
    desktop.createProcessSucceeds = false;
    TDemineurInteractor interactor(desktop);
    ASSERT_EQ(interactor.Handle, 0u);
    desktop.calls.clear();

    EXPECT_EQ(interactor.ReadBoardSize(), MSI_ERROR);
    EXPECT_EQ(interactor.GetSymbol(0, 0), MSI_ERROR);
    EXPECT_EQ(interactor.ReadDigit(17, 17), 0);
    EXPECT_EQ(interactor.ReadMineCounter(), 0);
    EXPECT_EQ(interactor.GetGameState(), MSI_ERROR);
    EXPECT_EQ(interactor.ClickSquare(0, 0, false), MSI_ERROR);
    EXPECT_EQ(interactor.ClickSquare(1, 1, true), MSI_ERROR);
    EXPECT_EQ(interactor.SelectGameMenuItem(4), MSI_ERROR);
    EXPECT_EQ(interactor.NewGame(), MSI_ERROR);
    EXPECT_EQ(interactor.PlaceWindow(HWND_TOPMOST), MSI_ERROR);
    EXPECT_EQ(desktop.calls, std::vector<std::string>{});
}

} // namespace
