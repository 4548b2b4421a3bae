// SPDX-License-Identifier: MIT
// The solver on arbitrary boards: any size up to 255 by 255, any byte as a
// square, any mines-left and blanks counters, even ones the board
// contradicts. Each input runs what one turn runs (unit propagation over
// every square, the contradiction search, the probability pick with a
// seeded random source) and then works the queue; the sanitizers watch
// every access, and the properties below hold whatever the board.
//
// Input layout (fields past the end read as zero):
//   byte 0       width (0 to 255)
//   byte 1       height (0 to 255)
//   bytes 2-3    MinesLeft, signed 16-bit little-endian
//   bytes 4-5    Blanks, signed 16-bit, used as it stands when mode bit 1 is set
//   byte 6       mode: bit 0 squares mapped onto the symbols a snapshot holds
//                (else any byte is a square); bit 1 Blanks from the input
//                (else counted from the board); bit 2 every trace switch on,
//                so every log line is formatted; bit 3 a board block shorter
//                than width x height
//   bytes 7-14   seed of the random source, unsigned 64-bit
//   bytes 15-16  a queue position for Item, signed 16-bit
//   the rest     the squares, row after row, repeated to fill the board; none
//                at all leaves every square covered
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/codes.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "solver/minesweeper_ai.h"

namespace {

// The symbols a snapshot can hold, for the mapped mode: numbers, covered,
// flagged, a mine shown and unreadable.
constexpr std::uint8_t kSnapshotSymbols[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, MSI_BLANK, MSI_FLAG, MSI_MINE, MSI_ERROR};

struct SolverCase {
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::int16_t minesLeft = 0;
    std::int16_t blanks = 0;
    bool mapSymbols = false;
    bool blanksFromInput = false;
    bool traceOn = false;
    bool shortBlock = false;
    std::uint64_t seed = 0;
    std::int16_t itemPosition = 0;
    std::vector<std::uint8_t> board;
};

SolverCase ReadCase(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    SolverCase c;
    c.width = input.Take<std::uint8_t>();
    c.height = input.Take<std::uint8_t>();
    c.minesLeft = input.Take<std::int16_t>();
    c.blanks = input.Take<std::int16_t>();
    const auto mode = input.Take<std::uint8_t>();
    c.mapSymbols = (mode & 1) != 0;
    c.blanksFromInput = (mode & 2) != 0;
    c.traceOn = (mode & 4) != 0;
    c.shortBlock = (mode & 8) != 0;
    c.seed = input.Take<std::uint64_t>();
    c.itemPosition = input.Take<std::int16_t>();
    const auto squares = input.Rest();

    const std::size_t area = static_cast<std::size_t>(c.width) * c.height;
    c.board.assign(area, MSI_BLANK);
    if (!squares.empty())
        for (std::size_t i = 0; i < area; ++i) {
            const std::uint8_t raw = squares[i % squares.size()];
            c.board[i] = c.mapSymbols ? kSnapshotSymbols[raw % sizeof kSnapshotSymbols] : raw;
        }
    return c;
}

bool OnBoardAndCovered(const TMinesweeperAI& ai, const TMove& move)
{
    return ai.GetSquare(move.X, move.Y) == MSI_BLANK;
}

// The queue's own invariants: Count is the number of records, Head, Tail
// and Count are empty together, Tail ends the list, no square twice. Every
// queued move is a covered square of the board. Answers the record count.
std::size_t CheckQueue(const TMinesweeperAI& ai)
{
    const TMoveQueue& queue = ai.Queue;
    std::vector<bool> seen(256 * 256, false);
    std::size_t records = 0;
    const TMove* last = nullptr;
    for (const TMove* move = queue.Head; move != nullptr; move = move->Next) {
        const std::size_t square = static_cast<std::size_t>(move->Y) * 256 + move->X;
        Require(!seen[square], "the queue holds no square twice");
        seen[square] = true;
        Require(OnBoardAndCovered(ai, *move), "every queued move is a covered square of the board");
        last = move;
        ++records;
    }
    Require(static_cast<std::size_t>(queue.Count) == records, "Count is the number of queued moves");
    Require(queue.Tail == last, "Tail is the last queued move");
    Require((queue.Head == nullptr) == (queue.Tail == nullptr), "Head and Tail are empty together");
    return records;
}

void CheckBoardPrimitives(TMinesweeperAI& ai)
{
    const int w = ai.Width;
    const int h = ai.Height;
    const int outside[][2] = {{-1, 0}, {0, -1}, {w, 0}, {0, h}, {w, h}, {-1, -1}, {300, 300}, {-100000, 5}};
    for (const auto& place : outside)
        Require(ai.GetSquare(place[0], place[1]) == AI_ERROR, "a place off the board reads AI_ERROR");

    const std::vector<std::uint8_t> before = ai.Board;
    if (w < 255) Require(ai.SetSquare(static_cast<std::uint8_t>(w), 0, 1) == AI_ERROR, "SetSquare off the board fails");
    if (h < 255) Require(ai.SetSquare(0, static_cast<std::uint8_t>(h), 1) == AI_ERROR, "SetSquare off the board fails");
    Require(ai.Board == before, "a refused SetSquare leaves the board as it was");
}

void RunUnitPropagation(TMinesweeperAI& ai)
{
    ai.Queue.Clear();
    // Column by column, each column from the top, as a turn runs it.
    for (int x = 0; x < ai.Width; ++x)
        for (int y = 0; y < ai.Height; ++y)
            ai.TryUnitPropagation(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
    CheckQueue(ai);
}

void RunContradictionSearch(TMinesweeperAI& ai)
{
    ai.Queue.Clear();
    const std::uint8_t result = ai.FindContradictions();
    Require(result == 0 || result == AI_CONTRADICTION, "the contradiction search answers 0 or AI_CONTRADICTION");
    const std::size_t queued = CheckQueue(ai);
    Require(queued == (result == AI_CONTRADICTION ? 1u : 0u),
            "a found contradiction queues exactly one move, none else");
    if (queued == 1) Require(!ai.Queue.Head->Mark, "a contradiction uncovers its square");
}

void RunProbabilityPick(TMinesweeperAI& ai)
{
    ai.Queue.Clear();
    Require(ai.PickByProbability() == AI_PROBABILITY, "the probability pick answers AI_PROBABILITY");
    const std::size_t queued = CheckQueue(ai);
    Require(queued <= 1, "the probability pick leaves at most one move");
    if (queued == 1) Require(!ai.Queue.Head->Mark, "a guess uncovers its square");
}

// Item and Pop over whatever the last strategy left, then an emptied queue.
void WorkQueue(TMinesweeperAI& ai, std::int16_t position)
{
    TMoveQueue& queue = ai.Queue;
    const TMove* item = queue.Item(position);
    if (position <= 0) Require(item == queue.Head, "Item of 0 or below is the head");
    if (position >= queue.Count) Require(item == nullptr, "Item at or past Count is none");

    std::uint8_t x = 0;
    std::uint8_t y = 0;
    bool mark = false;
    const std::int32_t count = queue.Count;
    std::int32_t popped = 0;
    while (queue.Pop(x, y, mark)) ++popped;
    Require(popped == count, "Pop hands out every queued move");
    Require(queue.Count == 0 && queue.Head == nullptr && queue.Tail == nullptr, "a popped-out queue is empty");
    Require(!queue.Pop(x, y, mark), "Pop on an empty queue fails");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SolverCase c = ReadCase(data, size);

    TMinesweeperAI ai(nullptr, SeededRandom(c.seed));
    std::size_t lines = 0;
    ai.OnLog = [&lines](const std::string&) { ++lines; };
    ai.LogSteps = ai.LogDetails = ai.LogWindow = c.traceOn;

    std::int32_t countedBlanks = 0;
    for (std::uint8_t square : c.board)
        if (square == MSI_BLANK) ++countedBlanks;
    ai.Width = c.width;
    ai.Height = c.height;
    ai.MinesLeft = c.minesLeft;
    ai.Blanks = c.blanksFromInput ? c.blanks : countedBlanks;
    ai.Board = std::move(c.board);
    if (c.shortBlock && !ai.Board.empty()) ai.Board.resize(ai.Board.size() / 2);

    CheckBoardPrimitives(ai);
    RunUnitPropagation(ai);
    RunContradictionSearch(ai);
    RunProbabilityPick(ai);
    WorkQueue(ai, c.itemPosition);
    return 0;
}
