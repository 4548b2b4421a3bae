// SPDX-License-Identifier: MIT
// The minefield and its rules, with no notion of pixels or windows: where
// the mines are, what the player has uncovered or flagged, and whether the
// game is on, won or lost.
#pragma once

#include <cstdint>
#include <vector>

// How one square is covered.
enum class Cover : std::uint8_t { Covered, Flagged, Uncovered };

enum class FieldState : std::uint8_t { Playing, Won, Lost };

// What a square shows: a number (an uncovered safe square), or one of the
// other looks. After a loss every mine shows, the one that was hit on red,
// and flags on safe squares are crossed out.
struct SquareLook {
    enum class Kind : std::uint8_t { Number, Covered, Flag, Mine, HitMine, WrongFlag };
    Kind kind = Kind::Covered;
    int number = 0; // mines around, for Kind::Number

    friend bool operator==(const SquareLook&, const SquareLook&) = default;
};

// What the first uncover of a game does when it finds a mine. The game's
// own rule moves the mine to the first free square in row order, from the
// top left; the other draws the layout among the squares other than the
// first uncovered one (the mine moves to a free square drawn at random,
// which makes every such layout equally likely), the rule most published
// win rates assume.
enum class FirstUncoverRule : std::uint8_t { MoveToTopLeft, DrawAmongOthers };

// The mines are drawn from SplitMix64 (core/split_mix64.h): the same state
// gives the same layouts, game after game.

class Field {
public:
    // An empty 9x9 field with no mine; a placeholder until a real one is made.
    Field();
    // mines: one entry per square, row after row; true is a mine. Its size
    // must be width * height, and at least one square must be free so that
    // a first uncover on a mine can move it.
    Field(int width, int height, std::vector<bool> mines);
    // mines distinct squares drawn from the generator; the count is clamped
    // to leave at least one free square.
    // With DrawAmongOthers one more number is drawn, for the square a mine
    // under the first uncover moves to.
    static Field WithRandomMines(int width, int height, int mines, std::uint64_t& rngState,
                                 FirstUncoverRule rule = FirstUncoverRule::MoveToTopLeft);

    int width() const { return width_; }
    int height() const { return height_; }
    int mines() const { return mineCount_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    bool HasMine(int x, int y) const { return mine_[Index(x, y)]; }
    Cover CoverOf(int x, int y) const { return cover_[Index(x, y)]; }
    int MinesAround(int x, int y) const;
    SquareLook LookOf(int x, int y) const;

    FieldState state() const { return state_; }
    bool Over() const { return state_ != FieldState::Playing; }
    // True once a square has been uncovered (the timer runs from then on).
    bool Started() const { return uncovered_ > 0; }
    int Flags() const { return flags_; }
    // Mines less flags; negative when the player put more flags than mines.
    int MinesLeft() const { return mineCount_ - flags_; }
    // The square whose mine ended the game, or (-1, -1).
    int HitX() const { return hitX_; }
    int HitY() const { return hitY_; }

    // Uncovers a covered square; a square with no mine around uncovers its
    // neighbours in turn. The first uncover of a game never finds a mine: a
    // mine there moves to the first free square from the top-left, row by
    // row. Does nothing on a flag, an uncovered square, outside the field or
    // once the game is over. Answers whether anything changed. (That is
    // the default rule; see FirstUncoverRule for the other.)
    bool Uncover(int x, int y);
    // Covered <-> flagged. Does nothing on an uncovered square, outside the
    // field or once the game is over. Answers whether anything changed.
    bool ToggleFlag(int x, int y);

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }
    void MoveMineAwayFrom(int x, int y);
    void MoveMineToRandomSquare(int x, int y);
    void FloodFrom(int x, int y);
    void Win();

    int width_ = 0;
    int height_ = 0;
    int mineCount_ = 0;
    std::vector<bool> mine_;
    std::vector<Cover> cover_;
    int flags_ = 0;
    int uncovered_ = 0;
    FieldState state_ = FieldState::Playing;
    int hitX_ = -1;
    int hitY_ = -1;
    FirstUncoverRule rule_ = FirstUncoverRule::MoveToTopLeft;
    std::uint64_t moveState_ = 0; // the generator of DrawAmongOthers' move
};
