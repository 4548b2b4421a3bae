// SPDX-License-Identifier: MIT
#include "app/player_view_model.h"

#include <algorithm>
#include <cmath>

#include "core/codes.h"
#include "core/log_format.h"

namespace {

// Turns a player's turn into colours, labels and text that a view can paint as they are.
// DrawnViewOf goes through the squares, gives each symbol its look and colour, then outlines the
// moves and takes the line from StrategyLine. ChanceLegend calls the same colour functions as the
// squares, so the legend follows any change of these tints. Nothing is kept between calls.
constexpr Rgb kSafe{60, 170, 80};
constexpr Rgb kEven{240, 200, 60};
constexpr Rgb kMine{210, 50, 40};
constexpr Rgb kProvedSafe{40, 120, 220};
constexpr Rgb kProvedMine{110, 20, 20};

// The subtraction is done in int, so a channel may also fall. t must lie in 0..1 for the result to
// fit a byte.
std::uint8_t Mix(std::uint8_t from, std::uint8_t to, double t)
{
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
}

Rgb Between(Rgb from, Rgb to, double t)
{
    return {Mix(from.r, to.r, t), Mix(from.g, to.g, t), Mix(from.b, to.b, t)};
}

std::string StrategyLine(const PlayerTurn& turn, char decimalSeparator)
{
    const std::size_t count = turn.moves.size();
    if (count == 0) return "Aucun coup à jouer";
    const std::string moves = FormatLine("%u coup%s", {count, count == 1 ? "" : "s"});
    switch (turn.kind) {
    case AI_UNIT_PROPAGATION: return "Propagation : " + moves + " sûr" + (count == 1 ? "" : "s");
    case AI_CONTRADICTION:
        return (turn.engine == BatchEngine::Strong ? "Déduction : " : "Contradiction : ") + moves + " sûr" +
               (count == 1 ? "" : "s");
    default: break;
    }
    // Any other kind is told as a guess, and only its first move is named; the early return for no
    // moves makes front() valid.
    const PlayerMove& move = turn.moves.front();
    std::string line = FormatLine("Pari en (%d, %d)", {move.x, move.y});
    if (turn.guessChance >= 0.0) {
        line += FormatLine(decimalSeparator, " : %.1f %% de risque de mine", {100.0 * turn.guessChance});
    }
    return line;
}

} // namespace

Rgb ChanceColour(double chance)
{
    const double c = std::clamp(chance, 0.0, 1.0);
    // Two straight blends that meet at one half. A chance of 0.25 is halfway along the first and
    // gives (150, 185, 70).
    return c <= 0.5 ? Between(kSafe, kEven, c / 0.5) : Between(kEven, kMine, (c - 0.5) / 0.5);
}

Rgb ProofColour(SquareProof proof)
{
    // Unproved would also get the safe colour, so callers pass only proved squares.
    return proof == SquareProof::Mine ? kProvedMine : kProvedSafe;
}

std::string ChanceLabel(double chance)
{
    const double percent = 100.0 * chance;
    const long rounded = std::lround(percent);
    // 0.004 is 0.4 percent and gives "<1"; 0.996 gives ">99". Exact 0 and 1 pass both tests and
    // read "0" and "100".
    if (percent > 0.0 && rounded == 0) return "<1";
    if (percent < 100.0 && rounded >= 100) return ">99";
    return std::to_string(rounded);
}

DrawnView DrawnViewOf(const PlayerTurn& turn, char decimalSeparator)
{
    DrawnView view;
    view.width = turn.width;
    view.height = turn.height;
    view.squares.resize(turn.squares.size());
    for (std::size_t i = 0; i < turn.squares.size(); ++i) {
        DrawnSquare& square = view.squares[i];
        const std::uint8_t symbol = turn.squares[i];
        // A proof or chance list shorter than the squares counts as Unproved and -1 for the rest.
        square.proof = i < turn.proof.size() ? turn.proof[i] : SquareProof::Unproved;
        square.fill = kUncoveredColour;
        if (symbol <= 8) {
            square.look = DrawnLook::Number;
            square.number = symbol;
        } else if (symbol == MSI_BLANK) {
            square.look = DrawnLook::Covered;
            const double chance = i < turn.chance.size() ? turn.chance[i] : -1.0;
            // A proof comes first: such a square gets no label, even when a chance is known.
            if (square.proof != SquareProof::Unproved) {
                square.fill = ProofColour(square.proof);
            } else if (chance >= 0.0) {
                square.fill = ChanceColour(chance);
                square.label = ChanceLabel(chance);
            }
        } else if (symbol == MSI_FLAG) {
            square.look = DrawnLook::Flag;
        } else if (symbol == MSI_MINE) {
            square.look = DrawnLook::Mine;
        } else {
            square.look = DrawnLook::Unreadable;
            square.fill = kUnreadableColour;
        }
    }
    for (const PlayerMove& move : turn.moves) {
        const auto index = static_cast<std::size_t>(move.y * turn.width + move.x);
        // x needs its own test: on a board 9 wide, (9, 0) has index 9, which is square (0, 1). A
        // negative y makes the index negative, which the cast turns into a huge value that fails
        // the size test.
        if (move.x >= 0 && move.x < turn.width && index < view.squares.size()) view.squares[index].outlined = true;
    }
    view.line = StrategyLine(turn, decimalSeparator);
    return view;
}

std::vector<LegendStop> ChanceLegend()
{
    return {
        {ProofColour(SquareProof::Safe), "sûre (prouvée)"},
        {ChanceColour(0.0), "0 %"},
        {ChanceColour(0.25), "25 %"},
        {ChanceColour(0.5), "50 %"},
        {ChanceColour(0.75), "75 %"},
        {ChanceColour(1.0), "100 %"},
        {ProofColour(SquareProof::Mine), "mine (prouvée)"},
    };
}
