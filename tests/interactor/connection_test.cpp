// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/codes.h"
#include "interactor/demineur_interactor.h"
#include "interactor/fake_game_window.h"
#include "platform/win_values.h"
#include "support/failing_desktop.h"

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

    // The face and the frame are read from one picture of the window where
    // it is: they show the game. It is then made top-most where it fits on
    // a 1920 x 1080 screen (HWND_TOPMOST, SWP_NOSIZE | SWP_SHOWWINDOW) and
    // focused.
    EXPECT_EQ(desktop.CountCalls("CaptureClient(10)"), 1);
    const std::vector<std::string> steps{"EnumChildWindows(1)", "SetFocus(10)", "SetWindowPos(10,-1,240,320,0,0,65)",
                                         "SetFocus(10)"};
    EXPECT_EQ(ConnectSteps(desktop), steps);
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

// A display that goes away (the X server ended) shows no window any more:
// the game is not started on it, and a search under way stops at once
// instead of running out its 10 seconds.
TEST(Connect, AGoneDisplayStartsNothingAndEndsTheSearchAtOnce)
{
    RecordingDesktop gone;
    gone.displayGone = true;
    gone.startedGame = GameWindow();
    TDemineurInteractor before(gone);
    EXPECT_EQ(before.Handle, 0u);
    EXPECT_EQ(gone.processesStarted, 0);
    EXPECT_EQ(gone.CountCalls("Sleep"), 0);

    RecordingDesktop goes;
    goes.startedGame = GameWindow();
    goes.startedGameShowsOnSearch = TDemineurInteractor::kSearchesAfterStart; // too late
    goes.displayGoesAfterSearch = 4;
    TDemineurInteractor during(goes);
    EXPECT_EQ(during.Handle, 0u);
    EXPECT_EQ(goes.processesStarted, 1);
    EXPECT_EQ(goes.searches, 4);
    EXPECT_EQ(goes.CountCalls("Sleep(100)"), 3);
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

// A window that shows the game's face but not the rest of what the game
// draws (its frame, its counters) is not the game: it is passed over
// without being moved, pinned on top or sent anything.
struct PartlyLikeCase {
    const char* what;
    int boardWidth;
    int missingProbe; // the identity probe painted in another colour; -1: only the face is painted
};

class PartlyLikeTheGame : public testing::TestWithParam<PartlyLikeCase> {};

TEST_P(PartlyLikeTheGame, IsPassedOverUntouched)
{
    const PartlyLikeCase& c = GetParam();
    RecordingDesktop desktop;
    FakeWindow window = GameWindow();
    window.client = {0, 0, 16 * c.boardWidth + 20, 16 * 16 + 63};
    desktop.windows.push_back(window);
    desktop.createProcessSucceeds = false;
    desktop.otherPixels = 0xC0C0C0;
    if (c.missingProbe < 0) {
        const int x = probes::FaceProbeX(c.boardWidth);
        for (const std::pair<int, int>& probe : {std::pair{x, 30}, std::pair{x + 1, 31}, std::pair{x, 32}})
            desktop.pixels[probe] = probes::kFaceYellow;
    } else {
        ShowGameFace(desktop, c.boardWidth, 16);
        const probes::IdentityProbe probe =
            probes::GameIdentityProbes(c.boardWidth, 16).points[static_cast<std::size_t>(c.missingProbe)];
        desktop.pixels[{probe.x, probe.y}] = probe.colour == 0xC0C0C0 ? 0xFFFFFF : 0xC0C0C0;
    }
    TDemineurInteractor interactor(desktop);

    EXPECT_EQ(interactor.Handle, 0u) << c.what;
    ASSERT_EQ(interactor.PassedOver.size(), 1u) << c.what;
    EXPECT_EQ(interactor.PassedOver[0].reason, PassedOverWindow::Reason::NoGameFace) << c.what;
    EXPECT_EQ(desktop.CountCalls("SetWindowPos"), 0) << c.what;
    EXPECT_EQ(desktop.CountCalls("SendNotifyMessageA"), 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PartlyLikeTheGame,
    testing::Values(PartlyLikeCase{"the face alone, beginner width", 9, -1},
                    PartlyLikeCase{"the face alone, expert width", 30, -1}, PartlyLikeCase{"no raised edge", 30, 0},
                    PartlyLikeCase{"no header bevel", 30, 3}, PartlyLikeCase{"no board bevel", 30, 7},
                    PartlyLikeCase{"no face button outline", 30, 9}, PartlyLikeCase{"no counter frame", 30, 11},
                    PartlyLikeCase{"no timer digit", 30, 16}));

// A window painted as the game at every probe is still not the game when
// its board would be larger than any the game draws (255 squares a side).
TEST(GameWindowSize, IsTheGameOnlyUpToTheLargestBoard)
{
    struct SizeCase {
        int columns, rows;
        bool isTheGame;
    };
    for (const SizeCase c : {SizeCase{255, 255, true}, SizeCase{256, 16, false}, SizeCase{30, 256, false}}) {
        RecordingDesktop desktop;
        FakeWindow window = GameWindow();
        window.client = {0, 0, 16 * c.columns + 20, 16 * c.rows + 63};
        desktop.windows.push_back(window);
        desktop.createProcessSucceeds = false;
        ShowGameFace(desktop, c.columns, c.rows);
        TDemineurInteractor interactor(desktop);
        EXPECT_EQ(interactor.Handle != 0, c.isTheGame) << c.columns << " x " << c.rows;
        if (!c.isTheGame) {
            ASSERT_EQ(interactor.PassedOver.size(), 1u) << c.columns << " x " << c.rows;
            EXPECT_EQ(interactor.PassedOver[0].reason, PassedOverWindow::Reason::NoGameFace);
        }
    }
}

// The place from the screen's millimetres is kept where the window fits on
// the screen whole; elsewhere the window comes onto the screen, as near to
// that place as it fits. Client areas: beginner 164 x 207, expert 500 x 319.
struct ScreenCase {
    const char* screen;
    int horizontalMm, verticalMm, width, height; // the screen
    int clientWidth, clientHeight;
    int x, y; // where the window goes
};

class PlaceOnTheScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(PlaceOnTheScreen, KeepsThePlaceWhereTheWindowFitsAndOtherwiseBringsItOntoTheScreen)
{
    const ScreenCase& c = GetParam();
    RecordingDesktop desktop;
    desktop.horizontalMm = c.horizontalMm;
    desktop.verticalMm = c.verticalMm;
    desktop.horizontalPixels = c.width;
    desktop.verticalPixels = c.height;
    FakeWindow window = GameWindow();
    window.client = {0, 0, c.clientWidth, c.clientHeight};
    desktop.windows.push_back(window);
    ShowGameFace(desktop, (c.clientWidth - 20) / 16, (c.clientHeight - 63) / 16);
    TDemineurInteractor interactor(desktop);
    ASSERT_EQ(interactor.Handle, kGameWindow) << c.screen;
    EXPECT_EQ(desktop.CallsStartingWith("SetWindowPos").back(),
              "SetWindowPos(10,-1," + std::to_string(c.x) + "," + std::to_string(c.y) + ",0,0,65)")
        << c.screen;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PlaceOnTheScreen,
    testing::Values(
        // Xvfb's default 96 dpi-ish millimetres on 1920 x 1080: the place holds.
        ScreenCase{"1920x1080 at 508x286 mm", 508, 286, 1920, 1080, 500, 319, 286, 508},
        // Two 1080p screens side by side: 1016 mm wide puts the top edge at
        // 1016, below the screen; the window goes up until it fits.
        ScreenCase{"3840x1080 at 1016x285 mm", 1016, 285, 3840, 1080, 500, 319, 285, 1080 - 319 - 64},
        ScreenCase{"5120x1440 at 1355x381 mm", 1355, 381, 5120, 1440, 500, 319, 381, 1440 - 319 - 64},
        ScreenCase{"3360x1050 at 889x278 mm", 889, 278, 3360, 1050, 164, 207, 278, 1050 - 207 - 64},
        // A television's millimetres on 1920 x 1080: the place from them is wholly
        // below the screen.
        ScreenCase{"1920x1080 at 1210x680 mm", 1210, 680, 1920, 1080, 500, 319, 680, 1080 - 319 - 64},
        // Left edge past the right of the screen too.
        ScreenCase{"800x600 at 2000x1000 mm", 2000, 1000, 800, 600, 164, 207, 800 - 164 - 16, 600 - 207 - 64},
        // A window larger than the screen sits at its top-left corner.
        ScreenCase{"320x240 screen", 100, 80, 320, 240, 500, 319, 0, 0},
        // A screen of unknown size in pixels keeps the place.
        ScreenCase{"unknown pixels", 1210, 680, 0, 0, 500, 319, 680, 1210}));

// Sizes and millimetres as large as the system can report them: the place
// still lands on the screen (these overflowed an int before).
TEST(PlaceOnScreen, HoldsAtTheLimitsOfWhatTheSystemReports)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    EXPECT_EQ(PlaceOnScreen(kMax, 516, 1920), 1920 - 516);
    EXPECT_EQ(PlaceOnScreen(100, std::int64_t{kMax} + 16, 1920), 0);
    EXPECT_EQ(PlaceOnScreen(kMax, std::int64_t{kMax} + 64, kMax), 0);
    EXPECT_EQ(PlaceOnScreen(-kMax - 1, 516, 1920), 0);
    EXPECT_EQ(PlaceOnScreen(kMax, 516, 0), kMax);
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

// A desktop with one window titled as the game whose pixels never read (a
// compositor keeps it cut off or off the screen, or the desktop cannot
// tell), on a screen of 1280 x 1024. Only what the search, the face reading
// and the window's fit ask is modelled.
class CutOffGameDesktop : public FailingDesktop {
public:
    static constexpr WndHandle kGame = 7;
    std::optional<WinRect> windowRect; // none: the desktop cannot tell
    WinRect client{0, 0, 500, 319};    // the expert game's client area
    int screenWidth = 1280;

    WndHandle GetDesktopWindow() override { return 1; }
    WinBool EnumChildWindows(WndHandle, WindowEnumProc proc, std::intptr_t param) override
    {
        return proc(kGame, param) != 0 ? 1 : 0;
    }
    int GetWindowTextA(WndHandle window, char* buffer, int maxCount) override
    {
        const std::string title = window == kGame ? "Minesweeper" : "";
        const int length = std::min<int>(static_cast<int>(title.size()), maxCount - 1);
        std::copy_n(title.begin(), length, buffer);
        buffer[length] = '\0';
        return length;
    }
    WinBool IsWindowVisible(WndHandle window) override { return window == kGame ? 1 : 0; }
    WinBool IsWindow(WndHandle window) override { return window == kGame || window == 1 ? 1 : 0; }
    WinBool SetWindowPos(WndHandle, WndHandle, int, int, int, int, std::uint32_t) override { return 1; }
    WinBool GetClientRect(WndHandle window, WinRect* rect) override
    {
        if (window != kGame) return 0;
        *rect = client;
        return 1;
    }
    WinBool GetWindowRect(WndHandle window, WinRect* rect) override
    {
        if (window != kGame || !windowRect) return 0;
        *rect = *windowRect;
        return 1;
    }
    DcHandle GetDC(WndHandle) override { return 3; }
    int ReleaseDC(WndHandle, DcHandle) override { return 1; }
    int GetDeviceCaps(DcHandle, int index) override
    {
        if (index == HORZRES) return screenWidth;
        return index == VERTRES ? 1024 : 0;
    }
};

// What a window titled as the game that cannot be read is passed over for:
// said from its place and size where the desktop tells them (a compositor
// that keeps a window tiled narrower than the game, or off the screen, and
// will not move or grow it), else the causes that cannot be told apart.
TEST(ConnectFit, AnUnreadableWindowIsPassedOverForWhatItsPlaceAndSizeTell)
{
    using Fit = TDemineurInteractor::WindowFit;
    using Reason = PassedOverWindow::Reason;
    const struct {
        const char* name;
        std::optional<WinRect> windowRect;
        int screenWidth;
        Fit fit;
        Reason reason;
    } cases[] = {
        {"the desktop cannot tell", std::nullopt, 1280, Fit::Unknown, Reason::FaceUnreadable},
        {"whole and on the screen", WinRect{390, 352, 890, 671}, 1280, Fit::Fits, Reason::Covered},
        {"stretched over the screen", WinRect{0, 0, 1280, 1024}, 1280, Fit::Fits, Reason::Covered},
        {"tiled narrower than the game", WinRect{1026, 25, 1278, 1022}, 1280, Fit::HeldSmaller, Reason::HeldSmaller},
        {"tiled lower than the game", WinRect{0, 0, 640, 300}, 1280, Fit::HeldSmaller, Reason::HeldSmaller},
        {"past the right edge", WinRect{1000, 100, 1500, 419}, 1280, Fit::OffScreen, Reason::OffScreen},
        {"past the left edge", WinRect{-10, 100, 490, 419}, 1280, Fit::OffScreen, Reason::OffScreen},
        {"past the bottom edge", WinRect{0, 900, 500, 1219}, 1280, Fit::OffScreen, Reason::OffScreen},
        {"a screen of unknown size", WinRect{1000, 100, 1500, 419}, 0, Fit::Unknown, Reason::FaceUnreadable},
    };
    for (const auto& c : cases) {
        CutOffGameDesktop desktop;
        desktop.windowRect = c.windowRect;
        desktop.screenWidth = c.screenWidth;
        TDemineurInteractor interactor(desktop);
        EXPECT_EQ(interactor.Handle, 0u) << c.name;
        EXPECT_EQ(interactor.FitOf(CutOffGameDesktop::kGame), c.fit) << c.name;
        ASSERT_EQ(interactor.PassedOver.size(), 1u) << c.name;
        EXPECT_EQ(interactor.PassedOver[0].reason, c.reason) << c.name;
    }
}

} // namespace
