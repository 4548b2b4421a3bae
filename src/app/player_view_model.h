// SPDX-License-Identifier: MIT
// What the player's view draws for one turn, free of any toolkit: each
// square's look, its tint by the chance of a mine and the percentage on it,
// the proved squares' marks, the moves about to be made outlined, and the
// line under the board. The Qt view only paints this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/player_turn.h"

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class DrawnLook : std::uint8_t {
    Number,     // uncovered: 0 to 8
    Covered,    // covered, tinted by its chance
    Flag,       // flagged
    Mine,       // a mine shown (the game is lost)
    Unreadable, // not read
};

struct DrawnSquare {
    DrawnLook look = DrawnLook::Unreadable;
    int number = 0; // for a Number
    Rgb fill;
    // The chance in whole percent ("37"), empty for a square that shows no
    // chance; the view writes it where the square is large enough.
    std::string label;
    SquareProof proof = SquareProof::Unproved;
    bool outlined = false; // a move of this turn
};

struct DrawnView {
    int width = 0;
    int height = 0;
    std::vector<DrawnSquare> squares; // row after row
    // Which strategy chose the moves and, for a guess, its chance (UTF-8).
    std::string line;
};

// The tint of a covered square: green for no chance of a mine, through
// yellow at one in two, to red for a certain mine; a chance outside 0..1
// (the classic estimate can pass 1) takes the nearer end.
Rgb ChanceColour(double chance);
// A proved square's fill, whatever its chance.
Rgb ProofColour(SquareProof proof);
// The colour of an uncovered square, a flag's square and an unread one.
inline constexpr Rgb kUncoveredColour{198, 198, 198};
inline constexpr Rgb kUnreadableColour{90, 90, 90};

// The chance in whole percent, rounded to the nearest; a chance above 0
// that would round to 0 shows "<1", one below 1 that would round to 100
// shows ">99", so that neither reads as certain.
std::string ChanceLabel(double chance);

// decimalSeparator: the regional one, for the guess's percentage.
DrawnView DrawnViewOf(const PlayerTurn& turn, char decimalSeparator = ',');

// The legend's stops: the colour and the words under each.
struct LegendStop {
    Rgb colour;
    std::string text; // UTF-8
};
std::vector<LegendStop> ChanceLegend();
