// SPDX-License-Identifier: MIT
#include "game/winmine_game.h"

#include <algorithm>

#include "game/painter.h"

// Turns mouse buttons, keys and menu commands in client coordinates into moves on field_, and
// draws the resulting state into a pixel buffer. A new game, whether from the face, a key, a
// command or a change of level, goes through NewGame, which replaces field_ and clears the timer
// and press state. Time enters only through SetClock, so a front sets the clock before it passes
// on an event or paints. TimerSeconds and Face derive what is shown, and both paint methods read
// them without changing the game.
LevelSize SizeOfLevel(GameLevel level)
{
    switch (level) {
    case GameLevel::Beginner: return {9, 9, 10};
    case GameLevel::Intermediate: return {16, 16, 40};
    case GameLevel::Expert: return {30, 16, 99};
    }
    return {9, 9, 10};
}

WinmineGame::WinmineGame(GameLevel level, std::uint64_t seed) : level_(level), rngState_(seed)
{
    // Runs in the body, once all members are initialised: NewGame reads level_, rngState_ and
    // firstUncoverRule_.
    NewGame();
}

const std::vector<GameMenuItem>& WinmineGame::FirstMenu()
{
    static const std::vector<GameMenuItem> menu{
        {"New", kCmdNewGame},   {"", 0}, {"Beginner", kCmdBeginner}, {"Intermediate", kCmdIntermediate},
        {"Expert", kCmdExpert}, {"", 0}, {"Exit", kCmdExit},
    };
    return menu;
}

bool WinmineGame::OnCommand(std::uint32_t id)
{
    switch (id) {
    case kCmdNewGame: NewGame(); break;
    case kCmdBeginner: SetLevel(GameLevel::Beginner); break;
    case kCmdIntermediate: SetLevel(GameLevel::Intermediate); break;
    case kCmdExpert: SetLevel(GameLevel::Expert); break;
    case kCmdExit: return false;
    default: break;
    }
    return true;
}

void WinmineGame::OnKey(Key key)
{
    switch (key) {
    case Key::F2: NewGame(); break;
    case Key::Level1: SetLevel(GameLevel::Beginner); break;
    case Key::Level2: SetLevel(GameLevel::Intermediate); break;
    case Key::Level3: SetLevel(GameLevel::Expert); break;
    }
}

bool WinmineGame::OnFace(int x, int y) const
{
    const int left = layout::FaceLeft(field_.width());
    // Half-open on both axes: the pixel at left + kFaceSize is already outside.
    return x >= left && x < left + layout::kFaceSize && y >= layout::kFaceTop &&
           y < layout::kFaceTop + layout::kFaceSize;
}

bool WinmineGame::SquareAt(int x, int y, int& column, int& row) const
{
    // Must come before the divisions, which truncate toward zero: an offset of -1 would otherwise
    // count as column or row 0.
    if (x < layout::kBoardLeft || y < layout::kBoardTop) return false;
    column = (x - layout::kBoardLeft) / layout::kSquareSize;
    row = (y - layout::kBoardTop) / layout::kSquareSize;
    return field_.Contains(column, row);
}

void WinmineGame::OnMouseButton(MouseButton button, bool pressed, int x, int y)
{
    int column = 0;
    int row = 0;
    const bool onSquare = SquareAt(x, y, column, row);
    if (button == MouseButton::Right) {
        if (pressed && onSquare) field_.ToggleFlag(column, row);
        return;
    }
    if (pressed) {
        if (OnFace(x, y)) {
            facePressed_ = true;
        } else if (onSquare && !field_.Over()) {
            pressedX_ = column;
            pressedY_ = row;
        }
        return;
    }
    // A press that began on the face ends here wherever it is released; releasing elsewhere
    // cancels it and uncovers nothing.
    if (facePressed_) {
        facePressed_ = false;
        if (OnFace(x, y)) NewGame();
        return;
    }
    // With no press recorded, pressedX_ is -1 and cannot equal a column on the board, so a stray
    // release does nothing. Dragging to another square cancels the move in the same way.
    const bool releasedOnPressedSquare = onSquare && column == pressedX_ && row == pressedY_;
    pressedX_ = -1;
    pressedY_ = -1;
    if (releasedOnPressedSquare) Uncover(column, row);
}

void WinmineGame::Uncover(int column, int row)
{
    // Read before the uncover, which may itself start the field; afterwards the first move could
    // not be told from later ones.
    const bool wasStarted = field_.Started();
    if (!field_.Uncover(column, row)) return;
    if (!wasStarted) startMs_ = nowMs_;
    // If the first uncover also ends the game, startMs_ and stopMs_ are equal and the timer stays
    // frozen at 1.
    timerRunning_ = !field_.Over();
    if (field_.Over()) stopMs_ = nowMs_;
}

void WinmineGame::SetClock(std::uint64_t nowMs)
{
    nowMs_ = nowMs;
}

void WinmineGame::NewGame()
{
    const LevelSize size = SizeOfLevel(level_);
    // A seed or first-uncover rule set earlier takes effect only here; the board in play keeps its
    // own.
    field_ = Field::WithRandomMines(size.width, size.height, size.mines, rngState_, firstUncoverRule_);
    startMs_ = 0;
    stopMs_ = 0;
    timerRunning_ = false;
    // Forgets a button still held, so that its release after F2 cannot uncover a square of the new
    // board.
    pressedX_ = -1;
    pressedY_ = -1;
    facePressed_ = false;
}

void WinmineGame::SetLevel(GameLevel level)
{
    // Set first, because NewGame takes the board size from level_. Choosing the current level
    // again also restarts.
    level_ = level;
    NewGame();
}

int WinmineGame::ClientWidth() const
{
    return layout::ClientWidth(field_.width());
}
int WinmineGame::ClientHeight() const
{
    return layout::ClientHeight(field_.height());
}

// Counts the second under way, so that time shows at once: 1 from the
// first uncover, frozen at the end of the game, never above 999.
int WinmineGame::TimerSeconds() const
{
    if (!field_.Started()) return 0;
    const std::uint64_t end = timerRunning_ ? nowMs_ : stopMs_;
    // A clock behind the start counts as 0 instead of wrapping round the unsigned subtraction.
    const std::uint64_t elapsed = end > startMs_ ? end - startMs_ : 0;
    // 2500 ms gives 2 + 1 = 3. The cap applies in 64 bits, before the narrowing to int.
    return static_cast<int>(std::min<std::uint64_t>(999, elapsed / 1000 + 1));
}

FaceLook WinmineGame::Face() const
{
    // Tested first, so the face also shows as pressed after a won or lost game.
    if (facePressed_) return FaceLook::Pressed;
    if (field_.state() == FieldState::Won) return FaceLook::Won;
    if (field_.state() == FieldState::Lost) return FaceLook::Lost;
    if (pressedX_ >= 0) return FaceLook::Surprised;
    return FaceLook::Playing;
}

void WinmineGame::Paint(PixelBuffer& out) const
{
    const int width = field_.width();
    const int height = field_.height();
    PaintFrame(out, width, height);
    PaintCounter(out, layout::kCounterLeft, layout::kCounterTop, field_.MinesLeft());
    PaintCounter(out, layout::TimerLeft(width), layout::kCounterTop, TimerSeconds());
    PaintFace(out, layout::FaceLeft(width), layout::kFaceTop, Face());
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            PaintSquare(out, layout::SquareLeft(column), layout::SquareTop(row), field_.LookOf(column, row));
}

void WinmineGame::PaintChanges(PixelBuffer& out, PaintMemo& memo) const
{
    const int width = field_.width();
    const int height = field_.height();
    const int minesLeft = field_.MinesLeft();
    const int timer = TimerSeconds();
    const FaceLook face = Face();
    // A fresh memo holds -1 for both sizes, which forces a full paint. The memo must belong to
    // this buffer: another one of equal size would keep its old pixels wherever the memo sees no
    // change.
    const bool whole =
        memo.width != width || memo.height != height || out.width != ClientWidth() || out.height != ClientHeight();
    if (whole) {
        Paint(out);
        memo.width = width;
        memo.height = height;
        memo.squares.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                memo.squares[static_cast<std::size_t>(row) * width + column] = field_.LookOf(column, row);
    } else {
        if (memo.minesLeft != minesLeft) PaintCounter(out, layout::kCounterLeft, layout::kCounterTop, minesLeft);
        if (memo.timer != timer) PaintCounter(out, layout::TimerLeft(width), layout::kCounterTop, timer);
        if (memo.face != face) PaintFace(out, layout::FaceLeft(width), layout::kFaceTop, face);
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                // Row-major, as filled above: on a board 9 wide, row 2, column 3 is entry 21.
                SquareLook& painted = memo.squares[static_cast<std::size_t>(row) * width + column];
                const SquareLook look = field_.LookOf(column, row);
                if (painted == look) continue;
                PaintSquare(out, layout::SquareLeft(column), layout::SquareTop(row), look);
                painted = look;
            }
        }
    }
    memo.minesLeft = minesLeft;
    memo.timer = timer;
    memo.face = face;
}
