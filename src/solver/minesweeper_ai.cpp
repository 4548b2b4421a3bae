// SPDX-License-Identifier: MIT
// Construction and destruction of the solver, its log helpers, the board
// primitives and the strategies' steps over its snapshot, the game as the
// batch runner asks for it, and loading a board from a picture.
#include "solver/minesweeper_ai.h"

#include <utility>

#include "core/codes.h"

TMinesweeperAI::TMinesweeperAI(Desktop* desktop, RandomIndexSource random, int gameLevelIndex)
    : random_(std::move(random)), logSink_([this](const std::string& line) { Log(line); })
{
    // Board, Width, Height, MinesLeft, Blanks and h start empty; Queue is built.
    // The interactor comes right after the queue; creating it finds or
    // starts the game.
    if (desktop) Interactor = std::make_unique<TDemineurInteractor>(*desktop, gameLevelIndex);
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
    if (onGameAbandoned_)
        onGameAbandoned_(line);
    else
        Log(line);
}

TraceSwitches TMinesweeperAI::Switches() const
{
    // Without a sink no line is written: none is made.
    if (!OnLog) return {};
    return {.steps = LogSteps, .details = LogDetails, .window = LogWindow};
}

// ---- the board primitives, over the snapshot ---------------------------------

std::uint8_t TMinesweeperAI::GetSquare(std::int32_t x, std::int32_t y) const
{
    return Snapshot().Square(x, y);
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
    return Snapshot().Index(x, y);
}

void TMinesweeperAI::CountAround(std::uint8_t x, std::uint8_t y, std::uint8_t& blanks, std::uint8_t& flags) const
{
    Snapshot().CountAround(x, y, blanks, flags);
}

std::uint8_t TMinesweeperAI::CountUncoveredAround(std::uint8_t x, std::uint8_t y) const
{
    return Snapshot().CountUncoveredAround(x, y);
}

// ---- the strategies' steps, over the snapshot ---------------------------------

ClassicStrategies TMinesweeperAI::Strategies(const BoardSnapshot& board)
{
    return ClassicStrategies(board, Switches(), random_, Queue, h, logSink_);
}

void TMinesweeperAI::TryUnitPropagation(std::uint8_t x, std::uint8_t y)
{
    const BoardSnapshot board = Snapshot();
    Strategies(board).TryUnitPropagation(x, y);
}

void TMinesweeperAI::QueueAroundMoves(std::uint8_t x, std::uint8_t y, bool mark)
{
    const BoardSnapshot board = Snapshot();
    Strategies(board).QueueAroundMoves(x, y, mark);
}

std::uint8_t TMinesweeperAI::FindContradictions()
{
    const BoardSnapshot board = Snapshot();
    return Strategies(board).FindContradictions();
}

void TMinesweeperAI::FillWindow(std::uint8_t x, std::uint8_t y)
{
    const BoardSnapshot board = Snapshot();
    Strategies(board).FillWindow(x, y);
}

void TMinesweeperAI::AssumeMine(std::uint8_t x, std::uint8_t y)
{
    const BoardSnapshot board = Snapshot();
    Strategies(board).AssumeMine(x, y);
}

std::uint8_t TMinesweeperAI::CheckWindow(std::uint8_t x, std::uint8_t y)
{
    const BoardSnapshot board = Snapshot();
    return Strategies(board).CheckWindow(x, y);
}

std::uint8_t TMinesweeperAI::PickByProbability()
{
    const BoardSnapshot board = Snapshot();
    return Strategies(board).PickByProbability();
}

double TMinesweeperAI::LocalProbability(std::uint8_t x, std::uint8_t y)
{
    const BoardSnapshot board = Snapshot();
    return Strategies(board).LocalProbability(x, y);
}

// ---- the game, for the batch runner -------------------------------------------

const std::vector<PassedOverWindow>& TMinesweeperAI::PassedOver() const
{
    static const std::vector<PassedOverWindow> kNone;
    return Interactor ? Interactor->PassedOver : kNone;
}

std::uint8_t TMinesweeperAI::SelectGameMenuItem(int position)
{
    return Interactor ? Interactor->SelectGameMenuItem(position) : MSI_ERROR;
}

std::uint8_t TMinesweeperAI::NewGame()
{
    return Interactor ? Interactor->NewGame() : MSI_ERROR;
}

std::uint8_t TMinesweeperAI::ReadBoardSize()
{
    return Interactor ? Interactor->ReadBoardSize() : MSI_ERROR;
}

bool TMinesweeperAI::GameWindowExists()
{
    return Interactor && Interactor->GameWindowExists();
}

void TMinesweeperAI::Sleep(std::uint32_t milliseconds)
{
    if (Interactor) Interactor->Sleep(milliseconds);
}

std::uint32_t TMinesweeperAI::GetTickCount()
{
    return Interactor ? Interactor->GetTickCount() : 0;
}

// ---- a board from a picture ---------------------------------------------------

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
