// SPDX-License-Identifier: MIT
// The player's view as data: for hand-made positions, what each engine
// computed (its estimates or exact probabilities, its proofs, its moves)
// is what the view would draw, square by square.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/player_view_model.h"
#include "app/turn_mailbox.h"
#include "core/codes.h"
#include "core/log_format.h"
#include "solver/minesweeper_ai.h"
#include "strong/strong_engine.h"
#include "strong/strong_turns.h"

namespace {

// A hand-made position: its picture ('0'-'8', '.' covered, 'F' flagged) and
// counter, and what the view must show of some of its squares.
struct ExpectedSquare {
    int x;
    int y;
    std::string label; // "" for none
    SquareProof proof; //
    double chance;     // the tint's chance; ignored for a proved square
    bool outlined;     //
};

struct Position {
    const char* name;
    BatchEngine engine;
    std::vector<std::string> rows;
    int minesLeft;
    std::uint8_t kind;
    std::string line; // the whole line, or its start for a guess (the square is drawn at random)
    std::vector<ExpectedSquare> squares;
};

// The board as the solver would hand it to the decision.
struct Loaded {
    explicit Loaded(const Position& p) : solver(nullptr, SeededRandom(3))
    {
        solver.LoadBoard(p.rows, static_cast<std::int16_t>(p.minesLeft));
    }
    BoardSnapshot Snapshot() const { return solver.Snapshot(); }
    TMinesweeperAI solver;
};

// The turn as the engine of the position decided it, and the trace it wrote.
PlayerTurn DecideAndView(const Position& p, std::vector<std::string>& trace)
{
    Loaded loaded(p);
    const BoardSnapshot board = loaded.Snapshot();
    if (p.engine == BatchEngine::Classic) {
        const TurnDecision decision = DecideClassicTurn(board, {.steps = true}, SeededRandom(5));
        trace = decision.trace;
        return ClassicPlayerTurn(board, decision);
    }
    auto engine = std::make_shared<StrongEngine>();
    const TurnDecision decision = StrongTurnEngine(engine)(board, true);
    trace = decision.trace;
    return StrongPlayerTurn(*engine, board, decision);
}

// The chance the engine wrote in its "Added move" line, -1 without one.
double TracedGuessChance(const std::vector<std::string>& trace)
{
    for (const std::string& line : trace) {
        const auto at = line.find("(probability of ");
        if (line.find("Added move") != std::string::npos && at != std::string::npos)
            return std::stod(line.substr(at + 16));
    }
    return -1.0;
}

const std::vector<Position>& Positions()
{
    using S = SquareProof;
    static const std::vector<Position> positions = {
        // One number, two mines: the pick's estimate beside the 1 is 1/3,
        // away from it the mines left over the covered squares, 2/5.
        {"ClassicGuess",
         BatchEngine::Classic,
         {"1..", "..."},
         2,
         AI_PROBABILITY,
         "Pari en (",
         {{1, 0, "33", S::Unproved, 1.0 / 3, false},
          {1, 1, "33", S::Unproved, 1.0 / 3, false},
          {2, 0, "40", S::Unproved, 0.4, false},
          {2, 1, "40", S::Unproved, 0.4, false}}},
        // The same position, exactly: one mine among the three beside the
        // 1 (1/3 each), one among the two others (1/2 each).
        {"StrongGuess",
         BatchEngine::Strong,
         {"1..", "..."},
         2,
         AI_PROBABILITY,
         "Pari en (",
         {{1, 0, "33", S::Unproved, 1.0 / 3, false},
          {2, 0, "50", S::Unproved, 0.5, false},
          {2, 1, "50", S::Unproved, 0.5, false}}},
        // The 1 below the flag has its mine: the two squares at the right
        // are safe, though the pick's estimate for them is 1 (no mine
        // missing anywhere around them): the proof is drawn, not the 100.
        {"ClassicPropagation",
         BatchEngine::Classic,
         {"1F.", "11."},
         0,
         AI_UNIT_PROPAGATION,
         "Propagation : 2 coups sûrs",
         {{2, 0, "", S::Safe, 0, true}, {2, 1, "", S::Safe, 0, true}}},
        {"StrongSingleNumbers",
         BatchEngine::Strong,
         {"1F.", "11."},
         0,
         AI_UNIT_PROPAGATION,
         "Propagation : 2 coups sûrs",
         {{2, 0, "", S::Safe, 0, true}, {2, 1, "", S::Safe, 0, true}}},
        // 1-2-1 under three covered squares: the middle one is safe, the
        // two others mines; only a search over several numbers shows it.
        // The pick's estimate of the corner is the mean of 1/2 (the 1) and
        // 2/3 (the 2): 7/12.
        {"ClassicContradiction",
         BatchEngine::Classic,
         {"...", "121"},
         2,
         AI_CONTRADICTION,
         "Contradiction : 1 coup sûr",
         {{1, 0, "", S::Safe, 0, true}, {0, 0, "58", S::Unproved, 7.0 / 12, false}}},
        {"StrongDeduction",
         BatchEngine::Strong,
         {"...", "121"},
         2,
         AI_CONTRADICTION,
         "Déduction : 1 coup sûr",
         {{1, 0, "", S::Safe, 0, true}, {0, 0, "", S::Mine, 1, false}, {2, 0, "", S::Mine, 1, false}}},
    };
    return positions;
}

class PlayerViewPositions : public testing::TestWithParam<Position> {};

TEST_P(PlayerViewPositions, DrawsWhatTheEngineComputed)
{
    const Position& p = GetParam();
    std::vector<std::string> trace;
    const PlayerTurn turn = DecideAndView(p, trace);
    const DrawnView view = DrawnViewOf(turn, ',');
    ASSERT_EQ(view.width, static_cast<int>(p.rows.front().size()));
    ASSERT_EQ(view.squares.size(), p.rows.size() * p.rows.front().size());
    EXPECT_EQ(turn.kind, p.kind);
    EXPECT_TRUE(view.line.starts_with(p.line)) << view.line;

    for (const ExpectedSquare& e : p.squares) {
        SCOPED_TRACE(testing::Message() << "square " << e.x << ", " << e.y);
        const DrawnSquare& s = view.squares[static_cast<std::size_t>(e.y * view.width + e.x)];
        EXPECT_EQ(s.look, DrawnLook::Covered);
        EXPECT_EQ(s.proof, e.proof);
        EXPECT_EQ(s.label, e.label);
        EXPECT_EQ(s.fill, e.proof == SquareProof::Unproved ? ChanceColour(e.chance) : ProofColour(e.proof));
        if (e.outlined) {
            EXPECT_TRUE(s.outlined);
        }
    }
    // Every move of the turn, and nothing else, is outlined.
    std::size_t outlined = 0;
    for (const DrawnSquare& s : view.squares) outlined += s.outlined ? 1 : 0;
    EXPECT_EQ(outlined, turn.moves.size());
    for (const PlayerMove& m : turn.moves)
        EXPECT_TRUE(view.squares[static_cast<std::size_t>(m.y * view.width + m.x)].outlined);

    // A guess: the chance under the board is the one the engine wrote when
    // it chose the square, to the digit shown.
    if (p.kind == AI_PROBABILITY) {
        ASSERT_EQ(turn.moves.size(), 1u);
        const double traced = TracedGuessChance(trace);
        ASSERT_GE(traced, 0.0) << "the engine wrote its guess's chance";
        EXPECT_NEAR(turn.guessChance, traced, 1e-5);
        const PlayerMove& m = turn.moves.front();
        EXPECT_EQ(view.line, FormatLine(',', "Pari en (%d, %d) : %.1f %% de risque de mine", {m.x, m.y, 100 * traced}));
        EXPECT_EQ(view.squares[static_cast<std::size_t>(m.y * view.width + m.x)].label, ChanceLabel(traced));
    }
}

INSTANTIATE_TEST_SUITE_P(HandMade, PlayerViewPositions, testing::ValuesIn(Positions()),
                         [](const testing::TestParamInfo<Position>& info) { return std::string(info.param.name); });

TEST(PlayerViewModel, SquaresThatAreNotCoveredShowWhatWasRead)
{
    Position p{"", BatchEngine::Classic, {"2F", "*?"}, 0, 0, "", {}};
    Loaded loaded(p);
    const BoardSnapshot board = loaded.Snapshot();
    const DrawnView view = DrawnViewOf(ClassicPlayerTurn(board, TurnDecision{}), ',');
    ASSERT_EQ(view.squares.size(), 4u);
    EXPECT_EQ(view.squares[0].look, DrawnLook::Number);
    EXPECT_EQ(view.squares[0].number, 2);
    EXPECT_EQ(view.squares[1].look, DrawnLook::Flag);
    EXPECT_EQ(view.squares[2].look, DrawnLook::Mine);
    EXPECT_EQ(view.squares[3].look, DrawnLook::Unreadable);
    for (const DrawnSquare& s : view.squares) EXPECT_EQ(s.label, "");
    EXPECT_EQ(view.line, "Aucun coup à jouer");
}

TEST(PlayerViewModel, TintAndLabelAtTheEdgesOfTheScale)
{
    struct Case {
        double chance;
        Rgb colour;
        const char* label;
    };
    const Case cases[] = {
        {0.0, {60, 170, 80}, "0"},
        {0.004, {60, 170, 80}, "<1"},
        {0.5, {240, 200, 60}, "50"},
        {0.996, {210, 50, 40}, ">99"},
        {1.0, {210, 50, 40}, "100"},
        {-0.2, {60, 170, 80}, "0"},
        // A classic estimate past 1 (more flags than a number says) keeps
        // its value in the label; the tint stops at red.
        {1.5, {210, 50, 40}, "150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chance);
        if (c.chance >= 0.0) {
            EXPECT_EQ(ChanceLabel(c.chance), c.label);
        }
        if (c.chance != 0.004 && c.chance != 0.996) {
            EXPECT_EQ(ChanceColour(c.chance), c.colour);
        }
    }
    const Rgb quarter = ChanceColour(0.25);
    EXPECT_EQ(quarter, (Rgb{150, 185, 70})) << "halfway from green to yellow";
}

TEST(TurnMailbox, KeepsOnlyTheNewestTurnAndHandsItOnce)
{
    TurnMailbox mailbox;
    std::uint64_t seen = 0;
    EXPECT_FALSE(mailbox.TakeNewer(seen).has_value());
    PlayerTurn first;
    first.minesLeft = 1;
    PlayerTurn second;
    second.minesLeft = 2;
    mailbox.Put(first);
    mailbox.Put(second);
    const std::optional<PlayerTurn> taken = mailbox.TakeNewer(seen);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->minesLeft, 2);
    EXPECT_FALSE(mailbox.TakeNewer(seen).has_value()) << "nothing new since";
}

} // namespace
