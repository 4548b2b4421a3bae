// SPDX-License-Identifier: MIT
// The strong engine: decides the moves of a turn from a snapshot of the
// board alone (no window, no pixels, no game loop). Certain moves first
// (single numbers, then pairs of numbers and a full enumeration of the
// frontier), else a guess on exact mine probabilities with tie-breaks, and
// an exact search for the best guess when few arrangements remain.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What the engine sees: width x height symbols, row after row, as the
// snapshot holds them (0-8, MSI_BLANK, MSI_FLAG, MSI_MINE, MSI_ERROR), and
// the mine counter (mines minus flags).
struct StrongBoard {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> squares;
    int minesLeft = 0;
};

struct StrongMove {
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    bool mark = false; // true: flag; false: uncover
    bool operator==(const StrongMove&) const = default;
};

// How a turn was decided.
enum class StrongKind {
    None,         // nothing to do (game over, or no covered square)
    SingleNumber, // certain moves that single numbers give
    Deduction,    // certain moves that need several numbers or the counter
    Guess,        // one uncover on the best guess
};

struct StrongSettings {
    // How much of the engine plays (the steps of the ablation): every level
    // includes the ones before it.
    enum class Level {
        CertainOnly,   // certain moves; guesses on a local estimate
        Probabilities, // + guesses on exact probabilities (lowest first, ties by place)
        TieBreaks,     // + tie-breaks towards openings and corners, and a corner first click
        Endgame,       // + exact search for the best guess when few arrangements remain
    };
    Level level = Level::Endgame;
    // The first uncover of a game (from the TieBreaks level on): a square
    // (x, y), or -1 for the bottom-right corner.
    int firstX = -1;
    int firstY = -1;
    // The game moves a mine under the first uncover to the first free
    // square in row order, which makes the top-left squares likelier to
    // hold mines: a layout weighs 1 + its run of mines from the top left.
    bool relocationPrior = true;
    // Flag certain mines too. Off by default: a flag is one more click and
    // repaint on a real display and helps no decision (the engine finds its
    // mines again from the numbers each turn).
    bool flagMines = false;
    // Guesses: squares at most this much likelier to be a mine than the
    // safest are candidates too, and the first progressCandidates of them
    // are weighed by their chance to show a number that decides something.
    double guessTolerance = 0.08;
    int progressCandidates = 8;
    // How deep those candidates are weighed. 0: a guess whose number
    // decides nothing is taken to cost another guess as risky as the safest
    // square now. 1: as risky as the safest square after that number (an
    // exact expectimax of one step). 2: the next guess is valued the same
    // way among the searchCandidates best after that number (two steps),
    // within searchBudget enumeration nodes for the whole guess; past it
    // the one-step values decide.
    int guessSearchDepth = 1;
    int searchCandidates = 3;
    std::int64_t searchBudget = 600000;
    // Dead squares: a square whose number, were it safe, is already known
    // (one number fits every layout) tells nothing when uncovered, and its
    // own fate may well be decided later for free. With this on, the
    // look-ahead of guessSearchDepth 0 passes over them (looking at up to twice
    // progressCandidates candidates to find live ones) unless every
    // candidate it looks at is dead; the expectimax (depth 1 and 2) passes
    // over the dead among its candidates unless all of them are.
    bool avoidDeadSquares = true;
    // The expectimax weighs each number a guess can show by 1/2 for every
    // unavoidable 50/50 the position after it holds (an enclosed pair, or
    // an enclosed 2 x 2 block with its mines on a diagonal): each is a coin
    // toss still to come.
    bool weighFiftyFifties = false;
    // With no safe square left, guess an extended 50/50 first (no uncover
    // elsewhere can settle it, and its answer may decide its neighbours),
    // rather than some other risk that may prove needless.
    bool fiftyFiftiesEarly = true;
    // The weight of the expected count of squares a guess makes certainly
    // safe (when it is safe) in the score of guessSearchDepth 0, on top of the chance
    // that it makes any: score = P(safe) x (1 - p_min x (1 - P(progress)) +
    // progressWeight x E[new safe squares]). 0: the count plays no part.
    double progressWeight = 0.0;
    // At guessSearchDepth 0, what a guess that decides nothing is taken to
    // cost, as a multiple of the safest square's mine chance (capped at 1): the score's second
    // factor is 1 - min(1, noProgressFactor x p_min) x (1 - P(progress)).
    double noProgressFactor = 1.0;
    // Search nodes of the frontier enumeration, per turn. A group whose
    // enumeration would pass it gets local estimates instead (see
    // docs/strong-engine.md).
    std::int64_t enumerationBudget = 150000;
    // The endgame search runs when at most this many covered squares are
    // undecided and they admit at most endgameMaxArrangements arrangements;
    // it gives up (keeping the guess on probability) once it has looked at
    // endgameBudget arrangements in all.
    int endgameMaxSquares = 48;
    int endgameMaxArrangements = 256;
    std::int64_t endgameBudget = 1000000;
    // The think mode, off while both thinkMs and thinkPlayouts are 0: at a
    // guess (when the endgame search does not decide it), the first
    // thinkCandidates squares of the ranking above are played out on the
    // same layouts, drawn from the exact distribution of the position, by
    // the engine without the think mode, at most thinkPlayouts layouts (0:
    // no limit) and for at most thinkMs milliseconds per guess (0: no
    // limit; a time budget makes the choice depend on the machine's speed,
    // a budget in layouts does not). The engine's own choice stays unless
    // another candidate won more games than it by thinkMargin standard
    // deviations of their paired difference.
    int thinkMs = 0;
    int thinkPlayouts = 0;
    int thinkCandidates = 4;
    double thinkMargin = 1.0;
    bool Thinks() const { return thinkMs > 0 || thinkPlayouts > 0; }
};

struct StrongTurn {
    StrongKind kind = StrongKind::None;
    std::vector<StrongMove> moves;
    std::vector<std::string> trace; // filled only when asked for
};

// The analysis behind a turn, for tests and the trace.
struct StrongAnalysis {
    bool consistent = true; // false: some number cannot be satisfied
    bool exact = true;      // every group was enumerated within the budget
    // Per square, row after row: the mine probability of an undecided
    // covered square; 0 or 1 for a decided one; -1 for a square that is not
    // covered (a number, a flag, a shown mine, an unreadable square).
    std::vector<double> mine;
    // Per square: 0 undecided or not covered, 1 certainly safe, 2 certainly a mine.
    std::vector<std::uint8_t> certain;
    // Which certain squares single numbers alone find.
    std::vector<bool> bySingleNumbers;
    struct Group {
        std::vector<int> squares; // indices y * width + x
        double expectedMines = 0; // sum of the mine probabilities over the arrangements
        bool exact = true;
    };
    std::vector<Group> groups;
    int outsideCount = 0;      // undecided covered squares that touch no number
    double outsideMines = 0.0; // their expected mines
};

namespace strong {
class Playout;
}

class StrongEngine {
public:
    explicit StrongEngine(StrongSettings settings = {});

    // The moves of one turn.
    StrongTurn Decide(const StrongBoard& board, bool trace = false);
    // The analysis of a position (no state is kept).
    StrongAnalysis Analyse(const StrongBoard& board);

    // The endgame search on its own: the square (index) to uncover that
    // wins most often and that chance, or -1 when the position is too large
    // or the search passes its budget.
    struct EndgameChoice {
        int square = -1;
        double winProbability = 0.0;
        std::int64_t arrangements = 0;
    };
    EndgameChoice SolveEndgame(const StrongBoard& board);

    // The guess search on one square (index) of a board: its chance of
    // being safe, the chance of each number it can show when it is (in
    // rising order), and its value at the settings' guessSearchDepth (taken
    // as 1 when 0); exact is false when some position on the way could not
    // be solved exactly (value and numbers then mean nothing).
    struct GuessValue {
        double safe = 0.0;
        std::vector<std::pair<int, double>> numbers;
        double value = 0.0;
        bool exact = false;
    };
    GuessValue ValueGuess(const StrongBoard& board, int square);

    // The 50/50s of a board, after its certain squares are deduced (see
    // StrongSettings::weighFiftyFifties): how many of each kind.
    struct FiftyFiftyCount {
        int enclosed = 0; // pairs with every other neighbour closed, and 2 x 2 blocks
        int extended = 0; // pairs whose open neighbours all touch both squares
        int pseudo = 0;   // pairs where one square only has open neighbours of its own
    };
    FiftyFiftyCount CountFiftyFifties(const StrongBoard& board);

    // Where the think mode's draws come from: asked once for each guess it
    // plays out (never while the mode is off), for the seed of that guess's
    // layouts, which also depend on the board. Without it the board alone
    // gives the seed.
    void SetThinkSeeds(std::function<std::uint64_t()> seeds) { thinkSeeds_ = std::move(seeds); }

    // The think mode on given candidates (indices) of a board: how many
    // layouts were drawn, the games each candidate won on them, and the
    // choice (the settings' budgets and margin apply; the first candidate
    // plays the engine's own choice). Empty wins when the layouts cannot be
    // drawn exactly.
    struct ThinkOutcome {
        int square = -1;
        int draws = 0;
        std::vector<int> wins;
    };
    ThinkOutcome ThinkAbout(const StrongBoard& board, const std::vector<int>& candidates, std::uint64_t seed);
    // count layouts of a board's covered squares drawn as the think mode
    // draws them (one byte per square, 1 a mine), from seed.
    std::vector<std::vector<std::uint8_t>> DrawLayouts(const StrongBoard& board, int count, std::uint64_t seed);

    const StrongSettings& settings() const { return settings_; }

private:
    friend class strong::Playout;

    StrongSettings settings_;
    int firstClick_ = -1; // the square of this game's first uncover, when the engine made it
    std::function<std::uint64_t()> thinkSeeds_;
};
