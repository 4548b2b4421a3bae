// SPDX-License-Identifier: MIT
// The solver joined to a real stand-in game on the in-process desktop: the
// snapshot, the lines of one turn, the clicks, and the loop that plays a game
// to its end or gives it up.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/log_format.h"
#include "game/winmine_game.h"
#include "interactor/demineur_interactor.h"
#include "platform/win_values.h"
#include "screen/game_screen.h"
#include "sim/sim_desktop.h"
#include "solver/minesweeper_ai.h"
#include "support/decimal_separator_scope.h"
#include "support/lines.h"

namespace {

using layout::kBoardLeft;
using layout::kBoardTop;
constexpr int kSquare = layout::kSquareSize;

WinRect SquareRect(int x, int y)
{
    return {kBoardLeft + kSquare * x, kBoardTop + kSquare * y, kBoardLeft + kSquare * (x + 1),
            kBoardTop + kSquare * (y + 1)};
}

// A press and a release of one button on the centre of a square, straight
// into the game (not through the solver).
void ClickByHand(WinmineGame& game, int x, int y, MouseButton button = MouseButton::Left)
{
    const int px = kBoardLeft + kSquare * x + kSquare / 2;
    const int py = kBoardTop + kSquare * y + kSquare / 2;
    game.OnMouseButton(button, true, px, py);
    game.OnMouseButton(button, false, px, py);
}

// Uncovers every safe square; only squares without a mine are touched, so
// the first uncover never has to move one.
void WinByHand(WinmineGame& game)
{
    const Field& field = game.field();
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x)
            if (!field.HasMine(x, y) && field.CoverOf(x, y) == Cover::Covered) ClickByHand(game, x, y);
}

// Uncovers one safe square, then a mine.
void LoseByHand(WinmineGame& game)
{
    const Field& field = game.field();
    bool safeDone = false;
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x) {
            if (!safeDone && !field.HasMine(x, y)) {
                ClickByHand(game, x, y);
                safeDone = true;
            }
        }
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x)
            if (field.HasMine(x, y) && !field.Over()) ClickByHand(game, x, y);
}

struct Click {
    int x;
    int y;
    bool mark;
    bool operator==(const Click&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Click& click)
{
    return out << "(" << click.x << ", " << click.y << (click.mark ? ", mark)" : ", uncover)");
}

// The button presses the game window received, as squares.
std::vector<Click> ClicksSent(const SimDesktop& sim, std::size_t from = 0)
{
    std::vector<Click> clicks;
    const auto& messages = sim.Messages();
    for (std::size_t i = from; i < messages.size(); ++i) {
        const auto& m = messages[i];
        if (m.message != WM_LBUTTONDOWN && m.message != WM_RBUTTONDOWN) continue;
        const int px = static_cast<int>(m.lParam & 0xFFFF);
        const int py = static_cast<int>((m.lParam >> 16) & 0xFFFF);
        clicks.push_back({(px - kBoardLeft) / kSquare, (py - kBoardTop) / kSquare, m.message == WM_RBUTTONDOWN});
    }
    return clicks;
}

std::vector<Click> Queued(const TMoveQueue& queue)
{
    std::vector<Click> moves;
    for (const TMove* move = queue.Head; move != nullptr; move = move->Next)
        moves.push_back({move->X, move->Y, move->Mark});
    return moves;
}

// One beginner game window, opened before the solver so that the solver
// connects to it, and every line the solver writes. Switches as the program
// fixes them: LogSteps on, the others off.
class GameLoop : public testing::Test {
protected:
    explicit GameLoop(GameLevel level = GameLevel::Beginner, std::uint64_t seed = 11)
        : window(sim.OpenGameWindow({.level = level, .seed = seed})), ai(&sim, SeededRandom(5))
    {
        ai.OnLog = [this](const std::string& line) { lines.push_back(line); };
    }

    WinmineGame& Game() { return *sim.GameOf(window); }
    // As the batch runner does: the face is found from the board size read
    // before the game.
    std::uint8_t Play(std::int16_t& up, std::int16_t& c, std::int16_t& p)
    {
        ai.Interactor->ReadBoardSize();
        return ai.PlayGame(up, c, p);
    }
    void CoverSquare(int x, int y) { sim.CoverWindow(window, SquareRect(x, y), true); }
    void CoverBoard(int width, int height)
    {
        sim.CoverWindow(window, {kBoardLeft, kBoardTop, kBoardLeft + kSquare * width, kBoardTop + kSquare * height},
                        true);
    }

    SimDesktop sim;
    WndHandle window;
    TMinesweeperAI ai;
    std::vector<std::string> lines;
};

TEST_F(GameLoop, TheSolverConnectsToTheOpenGameWindow)
{
    ASSERT_EQ(ai.Interactor->Handle, window);
}

// ---- the snapshot ------------------------------------------------------------

TEST_F(GameLoop, OneTurnWritesItsLinesInOrderAndClicksTheGuess)
{
    CoverSquare(2, 5); // reads CLR_INVALID: 80 covered squares remain with 10 mines

    ASSERT_EQ(ai.FindMoves(), AI_PROBABILITY);
    const std::vector<Click> queued = Queued(ai.Queue);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(ai.GetSquare(2, 5), MSI_ERROR);
    ASSERT_EQ(ai.ExecuteQueue(), MSI_OK);

    const std::vector<std::string> expected = {
        "",
        "Creating new 9 x 9 board",
        "MSI_ERROR: GetPlayState() cannot get symbol at 2, 5!",
        "GetPlayState(): 10 mines left and 80 blanks (12.5%)",
        "Looking for unit propagation moves ...",
        "     ... No possible unit propagation moves",
        "Looking for contradictions ...",
        "     ... no contradictions found.",
        "Picking a square based on probability ...",
        FormatLine("     ... Added move: %u, %u for uncovering to queue (probability of %g)",
                   {queued[0].x, queued[0].y, 0.125}),
        "Queue executed!",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(ClicksSent(sim), queued);
    EXPECT_EQ(ai.Queue.Count, 0);

    // The next turn has the same size: no board line, the error line again.
    lines.clear();
    ai.FindMoves();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "MSI_ERROR: GetPlayState() cannot get symbol at 2, 5!");
    EXPECT_TRUE(lines[2].starts_with("GetPlayState(): ")) << lines[2];
    EXPECT_EQ(CountPrefixed(lines, "Creating new"), 0u);
}

TEST_F(GameLoop, TheUnreadableSquareLineIsWrittenWithTheTraceOff)
{
    CoverSquare(2, 5);
    ai.LogSteps = false;
    ai.FindMoves();
    EXPECT_EQ(lines, std::vector<std::string>{"MSI_ERROR: GetPlayState() cannot get symbol at 2, 5!"});
    EXPECT_EQ(ai.Queue.Count, 1); // the decision itself does not depend on the trace
}

struct DensityCase {
    const char* name;
    void (*setUp)(SimDesktop& sim, WndHandle window);
    char separator;
    std::uint8_t state;
    const char* summary;
};

class SnapshotSummary : public GameLoop, public testing::WithParamInterface<DensityCase> {};

TEST_P(SnapshotSummary, FillsTheTemplateWithCounterBlanksAndDensity)
{
    const DensityCase& c = GetParam();
    c.setUp(sim, window);
    const DecimalSeparatorScope separator(c.separator);
    EXPECT_EQ(ai.GetPlayState(), c.state);
    EXPECT_EQ(lines.back(), c.summary);
}

void CoverSquare25(SimDesktop& sim, WndHandle window)
{
    sim.CoverWindow(window, SquareRect(2, 5), true);
}
void LeaveFresh(SimDesktop&, WndHandle) {}
void WinWindow(SimDesktop& sim, WndHandle window)
{
    WinByHand(*sim.GameOf(window));
}

INSTANTIATE_TEST_SUITE_P(Densities, SnapshotSummary,
                         testing::Values(DensityCase{"OneUnreadable", CoverSquare25, '.', MSI_PLAYING,
                                                     "GetPlayState(): 10 mines left and 80 blanks (12.5%)"},
                                         DensityCase{"OneUnreadableFrench", CoverSquare25, ',', MSI_PLAYING,
                                                     "GetPlayState(): 10 mines left and 80 blanks (12,5%)"},
                                         DensityCase{"Fresh", LeaveFresh, '.', MSI_PLAYING,
                                                     "GetPlayState(): 10 mines left and 81 blanks (12.3%)"},
                                         // A won game flags every mine: nothing is covered any more.
                                         DensityCase{"Won", WinWindow, '.', MSI_WON,
                                                     "GetPlayState(): 0 mines left and 0 blanks (game over)"}),
                         [](const testing::TestParamInfo<DensityCase>& info) { return std::string(info.param.name); });

TEST_F(GameLoop, TheBoardLineIsWrittenOncePerSize)
{
    const auto boardLines = [&] {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.starts_with("Creating new")) found.push_back(line);
        lines.clear();
        return found;
    };
    ai.GetPlayState();
    EXPECT_EQ(boardLines(), std::vector<std::string>{"Creating new 9 x 9 board"});
    ai.GetPlayState();
    EXPECT_EQ(boardLines(), std::vector<std::string>{});

    ai.Interactor->SelectGameMenuItem(4); // expert
    ai.GetPlayState();
    EXPECT_EQ(boardLines(), std::vector<std::string>{"Creating new 30 x 16 board"});
    EXPECT_EQ(ai.Board.size(), 30u * 16u);
    ai.Interactor->NewGame();
    ai.GetPlayState();
    EXPECT_EQ(boardLines(), std::vector<std::string>{});
}

// ---- ExecuteQueue ------------------------------------------------------------

TEST_F(GameLoop, AnEmptyQueueClicksNothingAndSaysSoWhenTracing)
{
    for (const bool logSteps : {true, false}) {
        SCOPED_TRACE(logSteps ? "LogSteps on" : "LogSteps off");
        lines.clear();
        ai.LogSteps = logSteps;
        EXPECT_EQ(ai.ExecuteQueue(), AI_ERROR);
        EXPECT_EQ(lines,
                  logSteps ? std::vector<std::string>{"Queue is empty - cannot execute!"} : std::vector<std::string>{});
        EXPECT_TRUE(ClicksSent(sim).empty());
    }
}

// ---- PlayGame ----------------------------------------------------------------

struct FinishedCase {
    const char* name;
    void (*finish)(WinmineGame&);
    std::uint8_t state;
};

class AlreadyOver : public GameLoop, public testing::WithParamInterface<FinishedCase> {};

TEST_P(AlreadyOver, ReadsTheFaceTwiceTenMillisecondsApartAndPlaysNothing)
{
    GetParam().finish(Game());
    const std::size_t messagesBefore = sim.Messages().size();
    std::int16_t up = -1, c = -1, p = -1;

    EXPECT_EQ(Play(up, c, p), GetParam().state);

    EXPECT_EQ(sim.Sleeps(), std::vector<std::uint32_t>{10});
    EXPECT_EQ(sim.NowMs(), 10u);
    EXPECT_TRUE(ClicksSent(sim, messagesBefore).empty());
    EXPECT_TRUE(lines.empty()) << "no snapshot, no trace: " << lines.front();
    EXPECT_EQ(ai.Width, 0); // no snapshot was taken
    EXPECT_EQ(up, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(p, 0);
}

INSTANTIATE_TEST_SUITE_P(States, AlreadyOver,
                         testing::Values(FinishedCase{"Won", WinByHand, MSI_WON},
                                         FinishedCase{"Lost", LoseByHand, MSI_LOST}),
                         [](const testing::TestParamInfo<FinishedCase>& info) { return std::string(info.param.name); });

TEST_F(GameLoop, ALostFaceThatReadsAsPlayingTenMillisecondsLaterLetsTheTurnGoOn)
{
    LoseByHand(Game());
    sim.At(5, [this] { sim.GameOf(window)->NewGame(); });
    ai.StopOnGuess = true; // ends the game at the first guess, before any click
    std::int16_t up = -1, c = -1, p = -1;

    // The state of the turn is the second reading.
    EXPECT_EQ(Play(up, c, p), MSI_PLAYING);

    EXPECT_EQ(sim.Sleeps(), std::vector<std::uint32_t>{10});
    EXPECT_EQ(CountLines(lines, "GetPlayState(): 10 mines left and 81 blanks (12.3%)"), 1u);
    EXPECT_EQ(up, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(p, 1);
}

TEST_F(GameLoop, StopOnGuessCountsTheGuessSendsNoClickAndLeavesItQueued)
{
    ai.StopOnGuess = true;
    std::int16_t up = -1, c = -1, p = -1;
    EXPECT_EQ(Play(up, c, p), MSI_PLAYING);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(ai.Queue.Count, 1);
    EXPECT_TRUE(ClicksSent(sim).empty());
    EXPECT_EQ(CountLines(lines, "Queue executed!"), 0u);
}

// Plays whole games and checks every turn's count against the clicks the
// game received in that turn, sorted by the strategy that decided it.
class CountingPerStrategy : public testing::TestWithParam<std::uint64_t> {};

TEST_P(CountingPerStrategy, EachTurnAddsItsClickedMovesToTheStrategyThatDecided)
{
    SimDesktop sim;
    sim.OpenGameWindow({.level = GameLevel::Expert, .seed = GetParam()});
    TMinesweeperAI ai(&sim, SeededRandom(GetParam()));

    enum Kind { None, Unit, Contradiction, Probability };
    Kind kind = None;
    std::size_t turnStart = 0;
    long up = 0, c = 0, p = 0;
    int unitTurnsOfOne = 0, unitTurnsOfMore = 0;
    const std::regex found(R"(     \.\.\. found (\d+) move(s?), placed (it|them) in queue)");
    ai.OnLog = [&](const std::string& line) {
        std::smatch m;
        if (line.empty()) {
            kind = Contradiction; // unless a later line of the turn says otherwise
            turnStart = sim.Messages().size();
        } else if (std::regex_match(line, m, found)) {
            kind = Unit;
            const unsigned count = static_cast<unsigned>(std::stoul(m[1]));
            EXPECT_EQ(m[2] == "", count == 1) << line;
            EXPECT_EQ(m[3] == "it", count == 1) << line;
            (count == 1 ? unitTurnsOfOne : unitTurnsOfMore)++;
            EXPECT_EQ(static_cast<unsigned>(ai.Queue.Count), count);
        } else if (line == "     ... no contradictions found.") {
            kind = Probability;
        } else if (line == "Queue executed!") {
            const long clicks = static_cast<long>(ClicksSent(sim, turnStart).size());
            (kind == Unit ? up : kind == Contradiction ? c : p) += clicks;
        }
    };
    std::int16_t UP = 0, C = 0, P = 0;
    ai.Interactor->ReadBoardSize();
    const std::uint8_t result = ai.PlayGame(UP, C, P);

    EXPECT_TRUE(result == MSI_WON || result == MSI_LOST);
    EXPECT_EQ(UP, up);
    EXPECT_EQ(C, c);
    EXPECT_EQ(P, p);
    EXPECT_EQ(static_cast<long>(ClicksSent(sim).size()), up + c + p);
    EXPECT_GT(P, 0); // every game starts with a guess
    // The seeds are chosen so that every kind of turn occurs.
    EXPECT_GT(C, 0);
    EXPECT_GT(unitTurnsOfOne, 0);
    EXPECT_GT(unitTurnsOfMore, 0);
}

INSTANTIATE_TEST_SUITE_P(ExpertGames, CountingPerStrategy, testing::Values<std::uint64_t>(2, 3, 7));

TEST_F(GameLoop, TheMovesOfATurnAreClickedInTheOrderTheyWereQueued)
{
    // Turns until one queues several moves; each is compared with its clicks.
    int turnsWithSeveral = 0;
    for (int turn = 0; turn < 200 && turnsWithSeveral < 3 && !Game().field().Over(); ++turn) {
        ai.FindMoves();
        const std::vector<Click> queued = Queued(ai.Queue);
        const std::size_t before = sim.Messages().size();
        ai.ExecuteQueue();
        EXPECT_EQ(ClicksSent(sim, before), queued) << "turn " << turn;
        turnsWithSeveral += queued.size() > 1;
    }
    EXPECT_GT(turnsWithSeveral, 0);
}

// ---- giving up ---------------------------------------------------------------

struct LostWindowCase {
    const char* name;
    void (*arrange)(SimDesktop& sim, WndHandle window);
    bool onlyLine; // nothing was read from the closed window
};

class WindowGone : public GameLoop, public testing::WithParamInterface<LostWindowCase> {};

TEST_P(WindowGone, EndsTheGameWithOneLineAndAnError)
{
    GetParam().arrange(sim, window);
    std::int16_t up = -1, c = -1, p = -1;

    EXPECT_EQ(Play(up, c, p), MSI_ERROR);

    EXPECT_FALSE(sim.IsWindow(window));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "The game window is gone: this game is abandoned.");
    EXPECT_EQ(CountLines(lines, lines.back()), 1u);
    if (GetParam().onlyLine) {
        EXPECT_EQ(lines.size(), 1u) << "a snapshot of the closed window: " << lines.front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, WindowGone,
    testing::Values(
        LostWindowCase{"BeforeTheGame", [](SimDesktop& sim, WndHandle window) { sim.CloseWindow(window); }, true},
        // Two messages per click: closed after the third click.
        LostWindowCase{"MidGame", [](SimDesktop& sim, WndHandle window) { sim.CloseAfterMessages(window, 6); }, false},
        // Closed in the 10 ms between the two readings of a won face.
        LostWindowCase{"WhileConfirmingAWin",
                       [](SimDesktop& sim, WndHandle window) {
                           WinByHand(*sim.GameOf(window));
                           sim.At(5, [&sim, window] { sim.CloseWindow(window); });
                       },
                       true}),
    [](const testing::TestParamInfo<LostWindowCase>& info) { return std::string(info.param.name); });

TEST_F(GameLoop, ABoardOfWhichNothingCanBeReadIsReadAgainAfterPausesThenGivenUp)
{
    CoverBoard(9, 9); // every square unreadable: nothing to click, nothing changes
    std::int16_t up = -1, c = -1, p = -1;
    const std::uint64_t start = sim.NowMs();

    EXPECT_EQ(Play(up, c, p), MSI_ERROR);

    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "No square of the board could be read for 10 turns (the game window is covered, off the "
                            "screen or not answering): this game is abandoned.");
    EXPECT_EQ(CountPrefixed(lines, "GetPlayState(): "), 10u);
    // Nothing is executed on such a board: every turn but the last ends with a pause.
    EXPECT_EQ(CountLines(lines, "81 squares could not be read: no move is made, the board is read again in 500 ms."),
              9u);
    EXPECT_EQ(CountLines(lines, "Queue is empty - cannot execute!"), 0u);
    EXPECT_EQ(CountLines(lines, "GetPlayState(): 10 mines left and 0 blanks (game over)"), 10u);
    EXPECT_EQ(std::count(sim.Sleeps().begin(), sim.Sleeps().end(), 500u), 9);
    EXPECT_EQ(sim.NowMs() - start, 9u * 500u);
    EXPECT_TRUE(ClicksSent(sim).empty());
    EXPECT_EQ(ai.Queue.Count, 0);
}

TEST_F(GameLoop, ACoverThatGoesAwayWithinTheBoundLetsTheGameGoOn)
{
    // Another window lies over the board for two seconds, then the game is
    // brought back on top.
    sim.CoverWindow(window, {kBoardLeft, kBoardTop, kBoardLeft + kSquare * 9, kBoardTop + kSquare * 9}, false);
    sim.At(2000, [this] { sim.SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE); });
    std::int16_t up = -1, c = -1, p = -1;

    const std::uint8_t result = Play(up, c, p);

    EXPECT_TRUE(result == MSI_WON || result == MSI_LOST) << int(result);
    EXPECT_EQ(CountPrefixed(lines, "No square of the board could be read"), 0u);
    EXPECT_GT(up + c + p, 0);
}

// A board read in part: a window kept over three columns. Strategies would
// take the unreadable squares for neither numbers nor covered squares and
// act on the rest; none of it is clicked.
TEST_F(GameLoop, NoMoveIsClickedOnABoardReadInPartAndTheLineNamesTheCause)
{
    sim.CoverWindow(window, {kBoardLeft, kBoardTop, kBoardLeft + kSquare * 3, kBoardTop + kSquare * 9}, true);
    std::vector<std::string> abandoned;
    ai.SetGameAbandonedLog([&abandoned](const std::string& line) { abandoned.push_back(line); });
    std::int16_t up = -1, c = -1, p = -1;
    const std::uint64_t start = sim.NowMs();

    EXPECT_EQ(Play(up, c, p), MSI_ERROR);

    EXPECT_TRUE(ClicksSent(sim).empty());
    EXPECT_EQ(up + c + p, 0);
    EXPECT_EQ(CountLines(lines, "27 squares could not be read: no move is made, the board is read again in 500 ms."),
              9u);
    EXPECT_EQ(sim.NowMs() - start, 9u * 500u);
    // The line that ends the game goes to its own sink, not to the trace.
    const std::vector<std::string> expected{"27 of the board's 81 squares could not be read for 10 turns (covered by "
                                            "another window or off the screen): this game is abandoned."};
    EXPECT_EQ(abandoned, expected);
    EXPECT_EQ(CountPrefixed(lines, "27 of the board's"), 0u);
    EXPECT_EQ(CountPrefixed(lines, "The board has not changed"), 0u);
}

TEST_F(GameLoop, ABoardReadInPartIsNotDecided)
{
    // The strategies' lines would be guesses about squares that cannot be
    // seen: the turn stops at its reading.
    sim.CoverWindow(window, {kBoardLeft, kBoardTop, kBoardLeft + kSquare * 3, kBoardTop + kSquare * 9}, true);
    int decisions = 0;
    ai.SetTurnEngine([&decisions](const BoardSnapshot&, bool) {
        ++decisions;
        return TurnDecision{.kind = AI_PROBABILITY, .moves = {{0, 0, false}}, .trace = {"decided"}};
    });
    std::int16_t up = -1, c = -1, p = -1;

    EXPECT_EQ(Play(up, c, p), MSI_ERROR);

    EXPECT_EQ(decisions, 0);
    EXPECT_EQ(CountLines(lines, "decided"), 0u);
    EXPECT_EQ(CountPrefixed(lines, "GetPlayState(): "), 10u);
    EXPECT_TRUE(ClicksSent(sim).empty());

    // Without the engine, none of the strategies' lines is written either.
    lines.clear();
    ai.SetTurnEngine(nullptr);
    EXPECT_EQ(Play(up, c, p), MSI_ERROR);
    EXPECT_EQ(CountLines(lines, "Looking for unit propagation moves ..."), 0u);
    EXPECT_EQ(CountPrefixed(lines, "Picking a square"), 0u);
}

TEST_F(GameLoop, TheEngineDecidesOnTheSnapshotTheSolverRead)
{
    // The engine sees the reading of the turn, not the game: the size, the
    // counter and every square as GetPlayState stored them.
    std::vector<std::uint8_t> seen;
    int width = 0;
    int minesLeft = -1;
    ai.SetTurnEngine([&](const BoardSnapshot& board, bool trace) {
        seen.assign(board.squares.begin(), board.squares.end());
        width = board.width;
        minesLeft = board.minesLeft;
        EXPECT_TRUE(trace);
        return TurnDecision{.kind = AI_PROBABILITY, .moves = {{4, 4, false}}, .trace = {"engine line"}};
    });

    EXPECT_EQ(ai.FindMoves(), AI_PROBABILITY);

    EXPECT_EQ(seen, ai.Board);
    EXPECT_EQ(seen.size(), 81u);
    EXPECT_EQ(width, 9);
    EXPECT_EQ(minesLeft, 10);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "engine line");
    EXPECT_EQ(Queued(ai.Queue), (std::vector<Click>{{4, 4, false}}));
}

TEST_F(GameLoop, PlayResumesWhenThePartCoverGoesAndNothingWasClickedBefore)
{
    CoverSquare(4, 4);
    CoverSquare(0, 8);
    std::size_t clicksWhileCovered = 99;
    sim.At(1500, [&] {
        clicksWhileCovered = ClicksSent(sim).size();
        sim.Uncover(window);
    });
    std::int16_t up = -1, c = -1, p = -1;

    const std::uint8_t result = Play(up, c, p);

    EXPECT_TRUE(result == MSI_WON || result == MSI_LOST) << int(result);
    EXPECT_EQ(clicksWhileCovered, 0u);
    EXPECT_GT(up + c + p, 0);
    EXPECT_EQ(CountLines(lines, "2 squares could not be read: no move is made, the board is read again in 500 ms."),
              3u);
    EXPECT_EQ(CountPrefixed(lines, "2 of the board's"), 0u);
}

TEST_F(GameLoop, AMinimisedGameIsRestoredAndPlayed)
{
    sim.Minimise(window);
    std::int16_t up = -1, c = -1, p = -1;

    const std::uint8_t result = Play(up, c, p);

    EXPECT_TRUE(result == MSI_WON || result == MSI_LOST) << int(result);
    EXPECT_FALSE(sim.IsIconic(window));
    EXPECT_TRUE(sim.IsTopmost(window));
    EXPECT_GT(up + c + p, 0);
}

TEST_F(GameLoop, AGameThatStaysMinimisedIsGivenUpWithALineThatSaysSo)
{
    sim.Minimise(window, false);
    std::int16_t up = -1, c = -1, p = -1;

    EXPECT_EQ(Play(up, c, p), MSI_ERROR);

    EXPECT_TRUE(ClicksSent(sim).empty());
    EXPECT_EQ(lines.back(), "The game window is minimised and could not be restored: this game is abandoned.");
    // Within the bound: ten pauses of 500 ms and one restore's wait (ten
    // looks 100 ms apart), not a restore's wait at every turn (15 s).
    std::uint64_t slept = 0;
    for (const std::uint32_t pause : sim.Sleeps()) slept += pause;
    EXPECT_LE(slept, 10u * 500u + 10u * 100u + 100u);
}

TEST_F(GameLoop, AGameWhoseFaceCannotBeReadIsGivenUpOnceItsBoardStopsChanging)
{
    // Counter and face covered: the face reads MSI_ERROR, so the end of the
    // game is never seen, and the finished board no longer changes.
    sim.CoverWindow(window, {0, 0, Game().ClientWidth(), kBoardTop}, true);
    std::int16_t up = -1, c = -1, p = -1;

    EXPECT_EQ(Play(up, c, p), MSI_ERROR);

    EXPECT_TRUE(Game().field().Over());
    EXPECT_EQ(lines.back(), "The board has not changed for 50 turns: this game is abandoned.");
    EXPECT_GT(up + c + p, 0);
}

// An engine that finds no move on a board the game still plays: nothing is
// sent, so nothing can change; each turn looks at the game again only after
// a pause, and the 50 unchanged turns that give the game up span seconds of
// it rather than 50 readings of one picture in a few milliseconds.
TEST_F(GameLoop, ATurnWithNoMoveWaitsBeforeTheGameIsLookedAtAgain)
{
    ai.SetTurnEngine([](const BoardSnapshot&, bool) { return TurnDecision{AI_UNIT_PROPAGATION, {}, {}}; });
    std::int16_t up = -1, c = -1, p = -1;
    const std::uint64_t start = sim.NowMs();
    const int paintsBefore = sim.PaintCount(window);

    EXPECT_EQ(Play(up, c, p), MSI_ERROR);

    EXPECT_EQ(lines.back(), "The board has not changed for 50 turns: this game is abandoned.");
    EXPECT_TRUE(ClicksSent(sim).empty());
    // The first turn sets the board the next 50 are compared with; each of
    // the 50 turns before the last was followed by a pause of 100 ms.
    EXPECT_EQ(CountPrefixed(lines, "GetPlayState(): "), 51u);
    EXPECT_EQ(std::count(sim.Sleeps().begin(), sim.Sleeps().end(), 100u), 50);
    EXPECT_GE(sim.NowMs() - start, 50u * 100u);
    // And every turn repainted the window before reading it.
    EXPECT_GE(sim.PaintCount(window) - paintsBefore, 51);
}

// Turns whose reading was not repainted did not see the game: they are not
// decided (no click goes to a picture from before the last clicks) and do
// not count as unchanged; after 10 of them the game is given up as not
// answering, not as a board that stopped changing.
TEST(GameLoopRepaints, ABoardReadWithoutItsRepaintIsNeitherPlayedNorCountedUnchanged)
{
    SimDesktop sim;
    const WndHandle window = sim.OpenGameWindow({.level = GameLevel::Beginner, .seed = 11});
    TMinesweeperAI ai(&sim, SeededRandom(5));
    std::vector<std::string> lines;
    ai.OnLog = [&lines](const std::string& line) { lines.push_back(line); };
    sim.FailRepaints(true);
    ai.Interactor->ReadBoardSize();
    std::int16_t up = -1, c = -1, p = -1;

    EXPECT_EQ(ai.PlayGame(up, c, p), MSI_ERROR);

    EXPECT_TRUE(ClicksSent(sim).empty()) << "a click was decided on a board that was not repainted";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "The game did not repaint its window for 10 turns (it is not answering): this game is abandoned.");
    EXPECT_EQ(CountLines(lines, "The game did not repaint its window: no move is made, the board is read again in "
                                "500 ms."),
              9u);
    EXPECT_EQ(std::count(sim.Sleeps().begin(), sim.Sleeps().end(), 500u), 9);
    EXPECT_FALSE(sim.GameOf(window)->field().Over());
}

} // namespace

namespace {

// A game that changes between any two pictures of its window: its first and
// its last square are flagged together after one picture and unflagged
// together after the next, so that the counter and the two squares agree in
// every picture and in no reading that mixes two of them.
class ChangingBetweenPictures : public SimDesktop {
public:
    bool CaptureClient(WndHandle window, ClientImage& image) override
    {
        const bool taken = SimDesktop::CaptureClient(window, image);
        if (WinmineGame* game = GameOf(window)) {
            const int columns = game->field().width();
            const int rows = game->field().height();
            for (const auto& [x, y] : {std::pair{0, 0}, std::pair{columns - 1, rows - 1}}) {
                game->OnMouseButton(MouseButton::Right, true, layout::SquareCentreX(x), layout::SquareCentreY(y));
                game->OnMouseButton(MouseButton::Right, false, layout::SquareCentreX(x), layout::SquareCentreY(y));
            }
        }
        return taken;
    }
};

// The counter, the size and every square of a turn are read at one
// instant: a game that changes between two pictures is read whole as one
// or as the other.
TEST(GameLoopReading, ATurnReadsTheGameAtOneInstant)
{
    ChangingBetweenPictures sim;
    sim.OpenGameWindow({.level = GameLevel::Expert, .seed = 3});
    TMinesweeperAI ai(&sim, SeededRandom(1));
    ASSERT_NE(ai.GameWindow(), 0u);
    int flaggedTurns = 0;
    for (int turn = 0; turn < 6; ++turn) {
        ai.Interactor->Sleep(1); // the game may have changed: the next reading looks again
        ai.GetPlayState();
        ASSERT_EQ(ai.Board.size(), 30u * 16u);
        const bool first = ai.Board.front() == MSI_FLAG;
        const bool last = ai.Board.back() == MSI_FLAG;
        EXPECT_EQ(first, last) << "turn " << turn;
        EXPECT_EQ(ai.MinesLeft, first ? 97 : 99) << "turn " << turn;
        flaggedTurns += first ? 1 : 0;
    }
    EXPECT_GT(flaggedTurns, 0) << "the game never changed between two readings";
    EXPECT_LT(flaggedTurns, 6) << "the game never changed between two readings";
}

} // namespace
