// SPDX-License-Identifier: MIT
// Construction and destruction of the solver, its log helper, the board
// primitives every strategy rests on, and loading a board from a picture.
#include "solver/minesweeper_ai.h"

#include <utility>

#include "core/codes.h"
#include "interactor/demineur_interactor.h"

TMinesweeperAI::TMinesweeperAI(Desktop* desktop, RandomIndexSource random) : random_(std::move(random))
{
    // Board, Width, Height, MinesLeft, Blanks and h start empty; Queue is built.
    // The interactor comes right after the queue; creating it finds or
    // starts the game.
    if (desktop) Interactor = std::make_unique<TDemineurInteractor>(*desktop);
    if (!random_) random_ = ClockSeededRandom();
    StopOnGuess = false;
    LogSteps = true;
    LogDetails = false;
    LogWindow = false;
    ShowSummary = true;
    ShowEachGame = false;
}

TMinesweeperAI::~TMinesweeperAI() = default;

void TMinesweeperAI::Log(const std::string& line) const
{
    if (OnLog) OnLog(line);
}

void TMinesweeperAI::LogAbandoned(const std::string& line) const
{
    if (OnGameAbandoned)
        OnGameAbandoned(line);
    else
        Log(line);
}

std::uint8_t TMinesweeperAI::GetSquare(std::int32_t x, std::int32_t y) const
{
    // Signed, so that the neighbour scans may step off every edge.
    if (x < 0 || x >= Width || y < 0 || y >= Height) return AI_ERROR;
    const std::uint16_t index = SquareIndex(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
    if (index >= Board.size()) return AI_ERROR; // no block behind the size yet
    return Board[index];
}

std::uint8_t TMinesweeperAI::SetSquare(std::uint8_t x, std::uint8_t y, std::uint8_t symbol)
{
    if (Board.empty() || x >= Width || y >= Height) return AI_ERROR;
    const std::uint16_t index = SquareIndex(x, y);
    if (index >= Board.size()) return AI_ERROR;
    Board[index] = symbol;
    return MSI_OK;
}

std::uint16_t TMinesweeperAI::SquareIndex(std::uint8_t x, std::uint8_t y) const
{
    return static_cast<std::uint16_t>(y * Width + x);
}

void TMinesweeperAI::CountAround(std::uint8_t x, std::uint8_t y, std::uint8_t& blanks, std::uint8_t& flags) const
{
    blanks = 0;
    flags = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const std::uint8_t symbol = GetSquare(x + dx, y + dy);
            if (symbol == MSI_BLANK)
                ++blanks;
            else if (symbol == MSI_FLAG)
                ++flags;
        }
}

std::uint8_t TMinesweeperAI::CountUncoveredAround(std::uint8_t x, std::uint8_t y) const
{
    std::uint8_t uncovered = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            if (GetSquare(x + dx, y + dy) <= 8) ++uncovered;
        }
    return uncovered;
}

namespace {

// The square symbol a picture character stands for; false for a character
// that stands for none.
bool SymbolOfPictureChar(char c, std::uint8_t& symbol)
{
    if (c >= '0' && c <= '8') {
        symbol = static_cast<std::uint8_t>(c - '0');
        return true;
    }
    switch (c) {
    case '.':
    case ' ': symbol = MSI_BLANK; return true;
    case '!':
    case 'F': symbol = MSI_FLAG; return true;
    case '*': symbol = MSI_MINE; return true;
    case '?': symbol = MSI_ERROR; return true;
    default: return false;
    }
}

} // namespace

bool TMinesweeperAI::LoadBoard(const std::vector<std::string>& rows, std::int16_t minesLeft)
{
    // Everything is checked before anything changes, so a refused picture
    // leaves the previous board as it was.
    const std::size_t height = rows.size();
    const std::size_t width = rows.empty() ? 0 : rows.front().size();
    if (width > 255 || height > 255) return false;
    std::vector<std::uint8_t> board;
    board.reserve(width * height);
    int blanks = 0;
    for (const std::string& row : rows) {
        if (row.size() != width) return false;
        for (char c : row) {
            std::uint8_t symbol = 0;
            if (!SymbolOfPictureChar(c, symbol)) return false;
            if (symbol == MSI_BLANK) ++blanks;
            board.push_back(symbol);
        }
    }
    Board = std::move(board);
    Width = static_cast<std::uint8_t>(width);
    Height = static_cast<std::uint8_t>(height);
    MinesLeft = minesLeft;
    Blanks = blanks;
    return true;
}
