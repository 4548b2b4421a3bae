// SPDX-License-Identifier: MIT
// The interactor against the in-process desktop, whose game windows hold the
// stand-in game with its real painter: what the interactor reads must be
// what the game holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codes.h"
#include "game/field.h"
#include "interactor/demineur_interactor.h"
#include "sim/sim_desktop.h"

namespace {

// The symbol the interactor should read for a square of the game.
std::uint8_t ExpectedSymbol(const Field& field, int x, int y)
{
    // The expectation comes from how the game shows the square, not from where its mines lie,
    // because the screen is all the interactor can read.
    const SquareLook look = field.LookOf(x, y);
    switch (look.kind) {
    case SquareLook::Kind::Number: return static_cast<std::uint8_t>(look.number);
    case SquareLook::Kind::Covered: return MSI_BLANK;
    case SquareLook::Kind::Flag: return MSI_FLAG;
    case SquareLook::Kind::Mine:
    case SquareLook::Kind::HitMine: return MSI_MINE;
    // A wrong flag has no symbol of its own and is expected to read as MSI_ERROR.
    case SquareLook::Kind::WrongFlag: break;
    }
    return MSI_ERROR;
}

class InteractorOnSim : public testing::Test {
protected:
    // Reads every square of the board through the interactor and compares
    // it with the game's field.
    void ExpectBoardReadsAsField(TDemineurInteractor& interactor, WndHandle window)
    {
        // A reference to the game's own field, so the comparison is with its state at the time of
        // the call.
        const Field& field = sim.GameOf(window)->field();
        // The size is read first because Width and Height come from it. A failed ASSERT leaves
        // only this helper, before the loops can run over a board of the wrong size; the calling
        // test goes on.
        ASSERT_EQ(interactor.ReadBoardSize(), MSI_OK);
        ASSERT_EQ(interactor.Width, field.width());
        ASSERT_EQ(interactor.Height, field.height());
        for (int y = 0; y < field.height(); ++y)
            for (int x = 0; x < field.width(); ++x)
                EXPECT_EQ(interactor.GetSymbol(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)),
                          ExpectedSymbol(field, x, y))
                    << "square (" << x << ", " << y << ")";
    }

    // GoogleTest builds a new fixture for each test, so windows, launches and the simulated clock
    // start afresh every time.
    SimDesktop sim;
};

TEST_F(InteractorOnSim, AFreshBeginnerGameReadsAs81CoveredSquaresCounter10AndPlaying)
{
    const WndHandle window = sim.OpenGameWindow({});
    TDemineurInteractor interactor(sim);
    ASSERT_EQ(interactor.Handle, window);
    EXPECT_TRUE(sim.IsTopmost(window));

    ASSERT_EQ(interactor.ReadBoardSize(), MSI_OK);
    EXPECT_EQ(interactor.GetWidth(), 9);
    EXPECT_EQ(interactor.GetHeight(), 9);
    int covered = 0;
    for (std::uint8_t y = 0; y < 9; ++y)
        for (std::uint8_t x = 0; x < 9; ++x) covered += interactor.GetSymbol(x, y) == MSI_BLANK;
    EXPECT_EQ(covered, 81);
    EXPECT_EQ(interactor.ReadMineCounter(), 10);
    EXPECT_EQ(interactor.GetGameState(), MSI_PLAYING);
    // Checked while the interactor is still alive: a device context must be given back after each
    // reading, not merely when the interactor goes.
    EXPECT_EQ(sim.OpenDcCount(), 0);
}

TEST_F(InteractorOnSim, AClickUncoversSquaresThatReadAsTheFieldShowsThem)
{
    const WndHandle window = sim.OpenGameWindow({.seed = 7});
    TDemineurInteractor interactor(sim);
    ASSERT_EQ(interactor.ClickSquare(4, 4, false), MSI_OK);

    const Field& field = sim.GameOf(window)->field();
    // Makes sure the click reached the game; otherwise a board still fully covered would pass the
    // comparison below.
    ASSERT_EQ(field.CoverOf(4, 4), Cover::Uncovered);
    ExpectBoardReadsAsField(interactor, window);
    EXPECT_LT(interactor.GetSymbol(4, 4), 9); // a number, 0 for an empty square
    EXPECT_EQ(interactor.GetGameState(), MSI_PLAYING);
}

TEST_F(InteractorOnSim, AFlagReadsAsAFlagAndLowersTheCounter)
{
    const WndHandle window = sim.OpenGameWindow({.level = GameLevel::Intermediate, .seed = 3});
    TDemineurInteractor interactor(sim);
    ASSERT_EQ(interactor.ReadBoardSize(), MSI_OK);
    EXPECT_EQ(interactor.ReadMineCounter(), 40);
    // Column 15 is the last of the 16 columns of the intermediate board, and marking one square
    // takes the counter from 40 to 39.
    ASSERT_EQ(interactor.ClickSquare(15, 0, true), MSI_OK);
    EXPECT_EQ(interactor.GetSymbol(15, 0), MSI_FLAG);
    EXPECT_EQ(interactor.ReadMineCounter(), 39);
    ExpectBoardReadsAsField(interactor, window);
}

TEST_F(InteractorOnSim, TheExpertMenuItemGivesA30By16Board)
{
    const WndHandle window = sim.OpenGameWindow({});
    TDemineurInteractor interactor(sim);
    ASSERT_EQ(interactor.ReadBoardSize(), MSI_OK);
    ASSERT_EQ(interactor.Width, 9);

    // Positions count separators: new game is 0, a separator 1, and the levels are 2, 3 and 4.
    ASSERT_EQ(interactor.SelectGameMenuItem(4), MSI_OK);
    // Width still holds the 9 of the old board, so the size has to be read again after a change of
    // level.
    ASSERT_EQ(interactor.ReadBoardSize(), MSI_OK);
    EXPECT_EQ(interactor.GetWidth(), 30);
    EXPECT_EQ(interactor.GetHeight(), 16);
    EXPECT_EQ(interactor.ReadMineCounter(), 99);
    EXPECT_EQ(interactor.GetGameState(), MSI_PLAYING); // the face of the wider board
    EXPECT_EQ(sim.GameOf(window)->level(), GameLevel::Expert);
}

TEST_F(InteractorOnSim, NewGameCoversTheBoardAgain)
{
    const WndHandle window = sim.OpenGameWindow({.seed = 11});
    TDemineurInteractor interactor(sim);
    ASSERT_EQ(interactor.ClickSquare(0, 0, false), MSI_OK);
    ASSERT_EQ(interactor.NewGame(), MSI_OK);
    ExpectBoardReadsAsField(interactor, window);
    EXPECT_EQ(interactor.GetSymbol(0, 0), MSI_BLANK);
}

TEST_F(InteractorOnSim, WonAndLostGamesReadFromTheFace)
{
    const WndHandle window = sim.OpenGameWindow({.seed = 5});
    TDemineurInteractor interactor(sim);
    ASSERT_EQ(interactor.ReadBoardSize(), MSI_OK);
    // The reference follows the game as it is played, so the loop below sees squares that earlier
    // clicks have already uncovered.
    const Field& field = sim.GameOf(window)->field();

    // The first uncover never finds a mine; uncover every safe square.
    ASSERT_EQ(interactor.ClickSquare(0, 0, false), MSI_OK);
    // One click can uncover several squares, hence the check that a square is still covered before
    // it is clicked. The results of these clicks are not checked one by one; the state of the
    // field afterwards shows whether they all worked.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (!field.HasMine(x, y) && field.CoverOf(x, y) == Cover::Covered)
                interactor.ClickSquare(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), false);
    // The field itself must be won first, so that a failure of the next line points at the reading
    // of the face and not at the play.
    ASSERT_EQ(field.state(), FieldState::Won);
    EXPECT_EQ(interactor.GetGameState(), MSI_WON);

    ASSERT_EQ(interactor.NewGame(), MSI_OK);
    // Fetched again rather than reusing the reference from before NewGame, so that the test does
    // not depend on the game keeping the same Field object.
    const Field& next = sim.GameOf(window)->field();
    ASSERT_EQ(interactor.ClickSquare(0, 0, false), MSI_OK);
    // Walks the board row by row, so i = 13 is column 4, row 1. It clicks mines only, and stops as
    // soon as one of them has ended the game.
    for (int i = 0; i < 81 && !next.Over(); ++i)
        if (next.HasMine(i % 9, i / 9))
            interactor.ClickSquare(static_cast<std::uint8_t>(i % 9), static_cast<std::uint8_t>(i / 9), false);
    ASSERT_EQ(next.state(), FieldState::Lost);
    EXPECT_EQ(interactor.GetGameState(), MSI_LOST);
    // A lost board also shows its mines, so this covers looks that the other tests do not reach.
    ExpectBoardReadsAsField(interactor, window);
}

TEST_F(InteractorOnSim, FoundUnderTheFrenchTitle)
{
    // This title only begins like the game's. The \xE9 escape ends before the m, which is not a
    // hexadecimal digit.
    sim.OpenWindow({.title = "D\xE9mineur - aide"});
    const WndHandle window = sim.OpenGameWindow({.title = SimDesktop::kTitleDemineur});
    TDemineurInteractor interactor(sim);
    EXPECT_EQ(interactor.Handle, window);
    EXPECT_TRUE(sim.Launches().empty());
}

TEST_F(InteractorOnSim, HiddenGamesArePassedOverAndAGameInsideAnotherWindowIsTaken)
{
    // Opened first and under a title of the game, so only its being hidden keeps it from being
    // taken.
    sim.OpenGameWindow({.visible = false});
    const WndHandle host = sim.OpenWindow({.title = "Jeux"});
    // The game is a child of another window, so a search of the top-level windows alone would miss
    // it.
    const WndHandle inner = sim.OpenGameWindow({.title = SimDesktop::kTitleDemineur, .parent = host});
    TDemineurInteractor interactor(sim);
    EXPECT_EQ(interactor.Handle, inner);
}

TEST_F(InteractorOnSim, ConnectStartsTheGameOnceAndWaitsForItsWindow)
{
    // The window comes 350 ms after the start and the searches are 100 ms apart, so the first few
    // find nothing and must not start the game again.
    sim.RegisterProgram("winmine.exe", SimDesktop::GameProgram({}, 350));
    TDemineurInteractor interactor(sim);

    ASSERT_NE(interactor.Handle, 0u);
    ASSERT_EQ(sim.Launches().size(), 1u);
    EXPECT_EQ(sim.Launches()[0].commandLine, "winmine.exe");
    EXPECT_EQ(sim.Launches()[0].currentDirectory, std::optional<std::string>("C:\\WINDOWS"));
    EXPECT_EQ(sim.OpenProcessHandleCount(), 0); // both handles closed
    EXPECT_EQ(sim.OpenWindows().size(), 1u);
    EXPECT_TRUE(sim.IsTopmost(interactor.Handle));
    ASSERT_EQ(interactor.ReadBoardSize(), MSI_OK);
    EXPECT_EQ(interactor.GetWidth(), 9);
    EXPECT_EQ(interactor.ReadMineCounter(), 10);
}

// The command line names the level only when there is one to name.
TEST(GameCommandLine, NamesTheLevelOfAnIndexThatHasOne)
{
    EXPECT_EQ(GameCommandLine(-1), "winmine.exe");
    EXPECT_EQ(GameCommandLine(0), "winmine.exe --level beginner");
    EXPECT_EQ(GameCommandLine(2), "winmine.exe --level expert");
    // Levels have the indexes 0 to 2; a value on either side of them gives the bare program name,
    // with no option left dangling.
    EXPECT_EQ(GameCommandLine(3), "winmine.exe");
}

TEST_F(InteractorOnSim, AGameThatNeverShowsAWindowIsGivenUpAfterAboutTenSeconds)
{
    // This program starts successfully but opens no window, unlike a program that is not
    // registered at all.
    sim.RegisterProgram("winmine.exe", SimDesktop::Program{});
    TDemineurInteractor interactor(sim);
    EXPECT_EQ(interactor.Handle, 0u);
    EXPECT_EQ(sim.Launches().size(), 1u);
    // Each search costs one wait of 100 ms. The time is the simulated desktop's, so the test
    // itself does not take ten seconds, and the equality is exact: any further wait during the
    // connection would break it.
    EXPECT_EQ(sim.NowMs(), 100u * TDemineurInteractor::kSearchesAfterStart);
    EXPECT_EQ(interactor.Connect(), MSI_ERROR);
}

TEST_F(InteractorOnSim, AGameTooSlowForTheBoundIsStartedOnlyOnce)
{
    // The window would come after 60 seconds, far beyond the bound of about ten.
    sim.RegisterProgram("winmine.exe", SimDesktop::GameProgram({}, 60'000));
    TDemineurInteractor interactor(sim);
    EXPECT_EQ(interactor.Handle, 0u);
    EXPECT_EQ(sim.Launches().size(), 1u);
}

TEST_F(InteractorOnSim, WithoutTheGameProgramNothingConnects)
{
    // No program is registered, so there is neither a window to find nor anything that could be
    // started.
    TDemineurInteractor interactor(sim);
    EXPECT_EQ(interactor.Handle, 0u);
    // Without a window both sizes are 127, so a caller has to check Handle before using them as a
    // board size.
    EXPECT_EQ(interactor.GetWidth(), 127);
    EXPECT_EQ(interactor.GetHeight(), 127);
    EXPECT_EQ(interactor.GetSymbol(0, 0), MSI_ERROR);
    EXPECT_TRUE(sim.Messages().empty());
}

TEST_F(InteractorOnSim, ACoveredSquareIsUnreadableUntilTheWindowIsBroughtToTheTop)
{
    const WndHandle window = sim.OpenGameWindow({});
    TDemineurInteractor interactor(sim);
    // The square is 16 pixels wide, from x = 12 up to but not including 28, which is why its
    // neighbour (1, 0) stays readable.
    sim.CoverWindow(window, {12, 55, 28, 71}); // square (0, 0)
    EXPECT_EQ(interactor.GetSymbol(0, 0), MSI_ERROR);
    EXPECT_EQ(interactor.GetSymbol(1, 0), MSI_BLANK);
    // A cover made without the third argument yields to a window placed top-most; one made with
    // true, as in a later test, does not.
    ASSERT_EQ(interactor.PlaceWindow(HWND_TOPMOST), MSI_OK);
    EXPECT_EQ(interactor.GetSymbol(0, 0), MSI_BLANK);
}

// Windows titled as the game that are not the game: a terminal, a black
// window, a grey window the size of a beginner board, a window too small for
// a board. Each is passed over without being moved or pinned on top, and
// the real game behind them is taken.
struct LookAlikeCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits only.
    const char* what;
    SimDesktop::WindowOptions window;
};

class LookAlike : public testing::TestWithParam<LookAlikeCase> {};

TEST_P(LookAlike, IsPassedOverAndTheGameBehindItIsTaken)
{
    // This suite does not derive from InteractorOnSim and so needs a desktop of its own.
    SimDesktop sim;
    const WndHandle decoy = sim.OpenWindow(GetParam().window);
    const WndHandle game = sim.OpenGameWindow({});
    TDemineurInteractor interactor(sim);

    EXPECT_EQ(interactor.Handle, game);
    EXPECT_TRUE(sim.Launches().empty());
    // The reported window, title and reason are the caller's only account of why a window with the
    // right title was not taken.
    ASSERT_EQ(interactor.PassedOver.size(), 1u);
    EXPECT_EQ(interactor.PassedOver[0].window, decoy);
    EXPECT_EQ(interactor.PassedOver[0].title, GetParam().window.title);
    EXPECT_EQ(interactor.PassedOver[0].reason, PassedOverWindow::Reason::NoGameFace);
    // Looks at every placement made, since a window pinned and then released would no longer be
    // top-most at the end.
    for (const SimDesktop::WindowPosCall& call : sim.WindowPosCalls()) EXPECT_NE(call.window, decoy);
    EXPECT_FALSE(sim.IsTopmost(decoy));
    EXPECT_EQ(sim.OpenDcCount(), 0);
}

// Fills are Windows colour values with red in the lowest byte, so 0x00FFFF is yellow. A board
// needs 20 + 16 * columns by 63 + 16 * rows pixels: 164 x 207 is 9 x 9 and 500 x 319 is 30 x 16.
// With 484 x 316 the width would suit 29 columns, but 316 - 63 = 253 is no multiple of 16. A width
// of 30 leaves 10 pixels, less than one square.
INSTANTIATE_TEST_SUITE_P(
    Windows, LookAlike,
    testing::Values(LookAlikeCase{"Terminal",
                                  {.title = "Minesweeper", .clientWidth = 484, .clientHeight = 316, .fill = 0xFFFFFF}},
                    LookAlikeCase{"BlackWindow", {.title = "D\xE9mineur", .fill = 0x000000}},
                    LookAlikeCase{"GreyBoardSized", {.title = "Minesweeper", .clientWidth = 164, .clientHeight = 207}},
                    LookAlikeCase{"TooSmallForABoard", {.title = "Minesweeper", .clientWidth = 30, .clientHeight = 60}},
                    // Yellow everywhere passes a check of the face's colours alone.
                    LookAlikeCase{"YellowBeginnerSized",
                                  {.title = "Minesweeper", .clientWidth = 164, .clientHeight = 207, .fill = 0x00FFFF}},
                    LookAlikeCase{"YellowExpertSized",
                                  {.title = "D\xE9mineur", .clientWidth = 500, .clientHeight = 319, .fill = 0x00FFFF}},
                    LookAlikeCase{"YellowTerminal",
                                  {.title = "Minesweeper", .clientWidth = 484, .clientHeight = 316, .fill = 0x00FFFF}}),
    [](const testing::TestParamInfo<LookAlikeCase>& info) { return std::string(info.param.what); });

TEST_F(InteractorOnSim, WithOnlyALookAlikeOpenTheGameIsStartedAndTheLookAlikeReportedOnce)
{
    sim.RegisterProgram("winmine.exe", SimDesktop::GameProgram({}, 350)); // shows after several searches
    const WndHandle decoy = sim.OpenWindow({.title = "Minesweeper", .fill = 0xFFFFFF});
    TDemineurInteractor interactor(sim);

    ASSERT_NE(interactor.Handle, 0u);
    EXPECT_NE(interactor.Handle, decoy);
    EXPECT_EQ(sim.Launches().size(), 1u);
    // The search after the start runs several times and meets the look-alike again, yet it must be
    // listed only once.
    ASSERT_EQ(interactor.PassedOver.size(), 1u);
    EXPECT_EQ(interactor.PassedOver[0].window, decoy);
}

TEST_F(InteractorOnSim, AMinimisedGameIsRestoredAndTakenWithoutStartingAnother)
{
    // Registered so that a needless start would succeed and show up in Launches().
    sim.RegisterProgram("winmine.exe", SimDesktop::GameProgram({}));
    const WndHandle game = sim.OpenGameWindow({});
    sim.Minimise(game);
    TDemineurInteractor interactor(sim);

    EXPECT_EQ(interactor.Handle, game);
    EXPECT_TRUE(sim.Launches().empty());
    EXPECT_TRUE(interactor.PassedOver.empty());
    EXPECT_FALSE(sim.IsIconic(game));
    EXPECT_TRUE(sim.IsTopmost(game));
    EXPECT_EQ(interactor.GetGameState(), MSI_PLAYING);
}

TEST_F(InteractorOnSim, AMinimisedWindowThatStaysMinimisedIsReportedAndTheGameStarted)
{
    sim.RegisterProgram("winmine.exe", SimDesktop::GameProgram({}));
    const WndHandle stuck = sim.OpenGameWindow({});
    // With false the window stays minimised when it is asked to restore, so the wait for it has to
    // end by itself.
    sim.Minimise(stuck, false);
    TDemineurInteractor interactor(sim);

    ASSERT_NE(interactor.Handle, 0u);
    EXPECT_NE(interactor.Handle, stuck);
    EXPECT_EQ(sim.Launches().size(), 1u);
    ASSERT_EQ(interactor.PassedOver.size(), 1u);
    EXPECT_EQ(interactor.PassedOver[0].reason, PassedOverWindow::Reason::NotRestored);
    // Waited for about a second, not for ever.
    EXPECT_LE(sim.NowMs(), 100u * TDemineurInteractor::kRestoreChecks + 100u);
}

TEST_F(InteractorOnSim, AGameWhoseFaceIsCoveredIsBroughtOnTopAndTaken)
{
    const WndHandle game = sim.OpenGameWindow({});
    // The rectangle lies over the middle of the 164 pixels of width and takes in rows 30 to 32,
    // where the face is probed.
    sim.CoverWindow(game, {70, 20, 90, 40}); // over the face
    TDemineurInteractor interactor(sim);
    EXPECT_EQ(interactor.Handle, game);
    EXPECT_TRUE(interactor.PassedOver.empty());
    EXPECT_EQ(interactor.GetGameState(), MSI_PLAYING);
}

// A window titled as the game that stays covered on top is most likely the
// game: it is reported (the sim desktop cannot tell where a window lies, so
// not as covered but as unreadable) and no second game is started beside it
// (one would open under the same cover, and each try would leave one more
// open); the next connection looks at the same window.
TEST_F(InteractorOnSim, AWindowWhoseFaceStaysCoveredOnTopIsUnpinnedReportedAndNoSecondGameIsStarted)
{
    // The program could be started, so the empty list of launches at the end shows a decision and
    // not a failed start.
    sim.RegisterProgram("winmine.exe", SimDesktop::GameProgram({}, 250));
    const WndHandle hidden = sim.OpenGameWindow({});
    sim.CoverWindow(hidden, {70, 20, 90, 40}, true); // a top-most window over the face
    for (int connection = 0; connection < 2; ++connection) {
        TDemineurInteractor interactor(sim);
        EXPECT_EQ(interactor.Handle, 0u);
        // Connecting pins the window to try to uncover its face; having given up, it must take the
        // pin off again.
        EXPECT_FALSE(sim.IsTopmost(hidden));
        ASSERT_EQ(interactor.PassedOver.size(), 1u);
        EXPECT_EQ(interactor.PassedOver[0].window, hidden);
        EXPECT_EQ(interactor.PassedOver[0].reason, PassedOverWindow::Reason::FaceUnreadable);
    }
    EXPECT_TRUE(sim.Launches().empty());
    // Counts only the placements that pin the window; those that release it go through the same
    // call with another insertAfter.
    int placements = 0;
    for (const SimDesktop::WindowPosCall& call : sim.WindowPosCalls())
        placements += call.window == hidden && call.insertAfter == HWND_TOPMOST;
    EXPECT_EQ(placements, 2); // once by each connection
}

TEST_F(InteractorOnSim, AGameMinimisedDuringPlayIsRestoredOnRequest)
{
    const WndHandle game = sim.OpenGameWindow({});
    TDemineurInteractor interactor(sim);
    ASSERT_EQ(interactor.Handle, game);
    EXPECT_EQ(interactor.BringBack(), MSI_OK); // not minimised: placed again
    EXPECT_FALSE(interactor.IsMinimised());

    sim.Minimise(game);
    EXPECT_TRUE(interactor.IsMinimised());
    // A minimised window shows no squares, so the reading fails instead of repeating the last
    // known symbol.
    EXPECT_EQ(interactor.GetSymbol(0, 0), MSI_ERROR);
    EXPECT_EQ(interactor.BringBack(), MSI_OK);
    EXPECT_FALSE(interactor.IsMinimised());
    EXPECT_EQ(interactor.GetSymbol(0, 0), MSI_BLANK);
    EXPECT_TRUE(sim.IsTopmost(game));

    // From here the window refuses to be restored, and BringBack has to report that rather than
    // claim success.
    sim.Minimise(game, false);
    EXPECT_EQ(interactor.BringBack(), MSI_ERROR);
    EXPECT_TRUE(interactor.IsMinimised());
}

TEST_F(InteractorOnSim, AClosedGameWindowMakesEveryReadingAnError)
{
    const WndHandle window = sim.OpenGameWindow({});
    TDemineurInteractor interactor(sim);
    // The size is read while the window is open, so the errors below come from the closed window
    // and not from a board that was never measured.
    ASSERT_EQ(interactor.ReadBoardSize(), MSI_OK);
    sim.CloseWindow(window);
    interactor.Capture(); // the picture of the window as it is now: none
    EXPECT_EQ(interactor.ReadBoardSize(), MSI_ERROR);
    EXPECT_EQ(interactor.GetSymbol(0, 0), MSI_ERROR);
    EXPECT_EQ(interactor.GetGameState(), MSI_ERROR);
    // The counter gives 0 here and not MSI_ERROR, the same value as a counter that stands at zero,
    // so it cannot be used to tell that the window is gone.
    EXPECT_EQ(interactor.ReadMineCounter(), 0);
    EXPECT_EQ(interactor.ClickSquare(0, 0, false), MSI_ERROR);
    EXPECT_EQ(interactor.NewGame(), MSI_ERROR);
    // The failed readings must not leave a device context open either.
    EXPECT_EQ(sim.OpenDcCount(), 0);
}

} // namespace
