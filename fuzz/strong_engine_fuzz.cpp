// SPDX-License-Identifier: MIT
// The strong engine's decision on any snapshot and counter. Two kinds of
// input:
// - consistent: a hidden field of mines, some squares uncovered (showing
//   their true numbers) or flagged (true mines only), the counter the
//   game would show. Every move is on a covered, unflagged square, and
//   every certain move (single numbers or deduction) is right for the
//   hidden field: the field is one of the arrangements the snapshot allows,
//   so what holds in all of them holds in it;
// - arbitrary: any byte as a square, any counter, any size up to 64 by 64.
//   Only no crash, moves on the board, and no hang (libFuzzer's -timeout,
//   the engine's own budgets keep each decision bounded).
//
// Input layout (fields past the end read as zero):
//   byte 0  width - 1, byte 1 height - 1 (consistent: at most 30 by 24)
//   byte 2  mode: bit 0 consistent; bit 1 flag certain mines too
//   byte 3  mine density (consistent), or the counter (arbitrary, signed)
//   the rest, per square: a byte whose value below the density makes a mine
//   and a byte that uncovers (bit 0) or flags (bit 1) it; arbitrary: the
//   square's symbol. Squares past the input stay covered and empty.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/codes.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "strong/strong_engine.h"

namespace {

int Around(const std::vector<bool>& mines, int width, int height, int x, int y)
{
    int count = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const int nx = x + dx;
            const int ny = y + dy;
            if ((dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < width && ny < height)
                count += mines[static_cast<std::size_t>(ny * width + nx)] ? 1 : 0;
        }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const int rawWidth = input.Take<std::uint8_t>() + 1;
    const int rawHeight = input.Take<std::uint8_t>() + 1;
    const auto mode = input.Take<std::uint8_t>();
    const bool consistent = (mode & 1) != 0;
    const auto density = input.Take<std::uint8_t>();

    StrongSettings settings;
    settings.flagMines = (mode & 2) != 0;
    StrongEngine engine(settings);
    StrongBoard board;
    std::vector<bool> mines;

    if (consistent) {
        board.width = 1 + (rawWidth - 1) % 30;
        board.height = 1 + (rawHeight - 1) % 24;
        const auto area = static_cast<std::size_t>(board.width * board.height);
        mines.assign(area, false);
        std::vector<std::uint8_t> shown(area, 0);
        int mineCount = 0;
        for (std::size_t i = 0; i < area; ++i) {
            mines[i] = input.Take<std::uint8_t>() < density;
            shown[i] = input.Take<std::uint8_t>();
            mineCount += mines[i] ? 1 : 0;
        }
        board.squares.assign(area, MSI_BLANK);
        int flags = 0;
        for (int y = 0; y < board.height; ++y)
            for (int x = 0; x < board.width; ++x) {
                const auto i = static_cast<std::size_t>(y * board.width + x);
                if (!mines[i] && (shown[i] & 1) != 0)
                    board.squares[i] = static_cast<std::uint8_t>(Around(mines, board.width, board.height, x, y));
                else if (mines[i] && (shown[i] & 2) != 0) {
                    board.squares[i] = MSI_FLAG;
                    ++flags;
                }
            }
        board.minesLeft = mineCount - flags;
    } else {
        board.width = 1 + (rawWidth - 1) % 64;
        board.height = 1 + (rawHeight - 1) % 64;
        board.minesLeft = static_cast<std::int8_t>(density);
        const auto area = static_cast<std::size_t>(board.width * board.height);
        board.squares.assign(area, MSI_BLANK);
        for (std::size_t i = 0; i < area; ++i) board.squares[i] = input.Take<std::uint8_t>();
    }

    const StrongTurn turn = engine.Decide(board);
    const bool certain = turn.kind == StrongKind::SingleNumber || turn.kind == StrongKind::Deduction;
    for (const StrongMove& move : turn.moves) {
        Require(move.x < board.width && move.y < board.height, "every move is on the board");
        const auto i = static_cast<std::size_t>(move.y * board.width + move.x);
        Require(board.squares[i] == MSI_BLANK, "every move is on a covered square");
        if (consistent && certain) {
            Require(move.mark == mines[i], "every certain move is right for the hidden field");
        }
    }
    if (turn.kind == StrongKind::Guess) Require(turn.moves.size() == 1 && !turn.moves[0].mark, "a guess uncovers one");
    return 0;
}
