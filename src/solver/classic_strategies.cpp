// SPDX-License-Identifier: MIT
// The snapshot's board primitives, and the classic decision of one turn:
// the three strategies in their fixed order.
#include "solver/classic_strategies.h"

#include "core/codes.h"
#include "core/if_then_str.h"
#include "core/log_format.h"

// Takes signed coordinates so that callers can ask for a neighbour past the edge, such as x = -1,
// and get AI_ERROR instead of checking bounds themselves.
std::uint8_t BoardSnapshot::Square(std::int32_t x, std::int32_t y) const
{
    if (x < 0 || x >= width || y < 0 || y >= height) return AI_ERROR;
    const std::uint16_t index = Index(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
    if (index >= squares.size()) return AI_ERROR; // no block behind the size yet
    return squares[index];
}

// Both counts restart from zero, whatever the caller passed in. At the corner (0, 0) five of the
// eight neighbours lie off the board and read AI_ERROR, so only three squares can be counted.
void BoardSnapshot::CountAround(std::uint8_t x, std::uint8_t y, std::uint8_t& blanksAround,
                                std::uint8_t& flagsAround) const
{
    blanksAround = 0;
    flagsAround = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const std::uint8_t symbol = Square(x + dx, y + dy);
            if (symbol == MSI_BLANK)
                ++blanksAround;
            else if (symbol == MSI_FLAG)
                ++flagsAround;
        }
}

std::uint8_t BoardSnapshot::CountUncoveredAround(std::uint8_t x, std::uint8_t y) const
{
    std::uint8_t uncovered = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            // Symbols 0 to 8 count as uncovered. This relies on AI_ERROR being above 8, or squares
            // past the edge would count too.
            if (Square(x + dx, y + dy) <= 8) ++uncovered;
        }
    return uncovered;
}

ClassicStrategies::ClassicStrategies(const BoardSnapshot& board, TraceSwitches trace, const RandomIndexSource& random,
                                     TMoveQueue& queue, Window& window, const TLogEvent& sink)
    : board_(board), trace_(trace), random_(random), queue_(queue), h_(window), sink_(sink)
{
}

void ClassicStrategies::Log(const std::string& line) const
{
    if (sink_) sink_(line);
}

// Stops at the first strategy that yields something and returns its code. The queue must be empty
// on entry, because any move already in it would be reported as unit propagation.
std::uint8_t ClassicStrategies::Decide()
{
    if (trace_.steps) Log("Looking for unit propagation moves ...");
    // The whole board is scanned before the queue is looked at, so one turn can gather moves from
    // several squares.
    for (std::uint8_t x = 0; x < board_.width; ++x)
        for (std::uint8_t y = 0; y < board_.height; ++y) TryUnitPropagation(x, y);
    if (queue_.Count != 0) {
        if (trace_.steps)
            Log(FormatLine(
                "     ... found %u move%s, placed %s in queue",
                {queue_.Count, IfThenStr(queue_.Count == 1, "", "s"), IfThenStr(queue_.Count == 1, "it", "them")}));
        return AI_UNIT_PROPAGATION;
    }
    if (trace_.steps) {
        Log("     ... No possible unit propagation moves");
        Log("Looking for contradictions ...");
    }
    if (FindContradictions() == AI_CONTRADICTION) return AI_CONTRADICTION;
    if (trace_.steps) {
        Log("     ... no contradictions found.");
        Log("Picking a square based on probability ...");
    }
    return PickByProbability();
}

TurnDecision DecideClassicTurn(const BoardSnapshot& board, TraceSwitches trace, const RandomIndexSource& random)
{
    TurnDecision decision;
    TMoveQueue queue;
    ClassicStrategies::Window window = {};
    // Captures the local decision by reference, so the trace lines land in it while Decide runs;
    // the sink must not be kept beyond this call.
    const TLogEvent sink = [&decision](const std::string& line) { decision.trace.push_back(line); };
    decision.kind = ClassicStrategies(board, trace, random, queue, window, sink).Decide();
    decision.moves.reserve(static_cast<std::size_t>(queue.Count));
    // The queue is local, so its moves are copied out from head to tail, which keeps their order.
    for (const TMove* move = queue.Head; move != nullptr; move = move->Next)
        decision.moves.push_back({move->X, move->Y, move->Mark});
    return decision;
}
