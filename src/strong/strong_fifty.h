// SPDX-License-Identifier: MIT
// The 50/50s of a position: squares whose mine no uncover elsewhere can
// ever tell apart, so that one of them must be guessed at even odds, and
// the near ones worth guessing early. Internal to src/strong/.
#pragma once

#include "strong/strong_position.h"

namespace strong {

// What a deduced position holds, each square counted in one 50/50 at most.
// A pair: two undecided squares that a number says hold exactly one mine.
// A square is closed when it is uncovered, a known mine or off the board
// (a covered safe square is open: uncovering it may tell). A square's own
// neighbours are those the other square of its pair does not touch, but
// known mines: a number or an open square there can tell the two apart.
struct FiftyFifties {
    // Pairs without own neighbours whose other neighbours are all closed,
    // and 2 x 2 blocks of undecided squares, their twelve neighbours closed,
    // whose numbers leave only the two diagonals: unavoidable, and telling
    // nothing.
    int enclosed = 0;
    // Pairs without own neighbours but with open neighbours that touch both
    // squares: no uncover can tell the two apart, but the one guessed may
    // then decide those.
    int extended = 0;
    // Pairs where only one square has own neighbours: guessing that one is
    // a coin toss that may tell something, and the other's fate with it.
    int pseudo = 0;
    // A square of an extended pair, to guess first, or -1. Not of a pseudo
    // pair: its informative square's mine chance may be far from 1/2, and
    // taking it first lost 18 points in 5,000 expert games.
    int early = -1;

    int Unavoidable() const { return enclosed; }
};

FiftyFifties FindFiftyFifties(const Position& p);

} // namespace strong
