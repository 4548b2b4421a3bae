// SPDX-License-Identifier: MIT
// Reading the game from one picture of its window's client area: the board
// size, the squares, the mines-left counter and the face. A picture serves
// every reading until the game may have changed (input sent, a wait, the
// window placed or another one connected), so that a turn reads one
// instant of the game and waits for the window system once.
#include "interactor/demineur_interactor.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/codes.h"
#include "platform/win_values.h"
#include "screen/game_screen.h"

static_assert(probes::kUnreadable == CLR_INVALID);

void TDemineurInteractor::Capture()
{
    desktop_.SetFocus(Handle);
    pictureRepainted_ = desktop_.CaptureClient(Handle, picture_);
    pictureOf_ = Handle;
    pictureCurrent_ = true;
}

const ClientImage& TDemineurInteractor::Picture()
{
    if (!pictureCurrent_ || pictureOf_ != Handle) Capture();
    if (!pictureRepainted_) ++UnrepaintedReadings;
    return picture_;
}

void TDemineurInteractor::GameMayHaveChanged()
{
    pictureCurrent_ = false;
}

std::uint8_t TDemineurInteractor::ReadBoardSize()
{
    if (Handle == 0) return MSI_ERROR;
    const ClientImage& picture = Picture();
    const WinRect client{0, 0, picture.width, picture.height};
    // A window that changed its size since it was placed (a level's command
    // resizes it) may no longer fit where it is, nor one on a screen that
    // changed its size since (a new mode, a monitor unplugged): it is
    // placed again, on the screen as it is now, before the next move.
    if (placedClient_ && (placedClient_->right != client.right || placedClient_->bottom != client.bottom ||
                          ReadScreenSize() != placedScreen_))
        PlaceWindow(HWND_TOPMOST);
    // The same rule as the window search's: a client area too small for one
    // square or larger than any board holds no board, and its size is not
    // taken (cut to 8 bits, 256 columns would read as none).
    const std::optional<probes::BoardSquares> board = probes::BoardOfClientArea(client.right, client.bottom);
    if (!board) return MSI_ERROR;
    Width = static_cast<std::uint8_t>(board->columns);
    Height = static_cast<std::uint8_t>(board->rows);
    return MSI_OK;
}

std::uint8_t TDemineurInteractor::GetSymbol(std::uint8_t x, std::uint8_t y)
{
    if (Handle == 0) return MSI_ERROR;
    const ClientImage& picture = Picture();
    return probes::DecodeSquare([&picture](int px, int py) { return picture.At(px, py); }, layout::SquareLeft(x),
                                layout::SquareTop(y));
}

std::uint16_t TDemineurInteractor::ReadDigit(std::int16_t x, std::int16_t y)
{
    if (Handle == 0) return 0;
    const ClientImage& picture = Picture();
    const int pattern = probes::ReadSegmentPattern([&picture](int px, int py) { return picture.At(px, py); }, x, y);
    const int digit = probes::DigitOfPattern(pattern);
    return digit < 0 ? 0 : static_cast<std::uint16_t>(digit); // dark, partly lit or otherwise no digit
}

std::uint16_t TDemineurInteractor::ReadMineCounter()
{
    if (Handle == 0) return 0;
    std::uint16_t value = 0;
    for (int place = 0; place < 3; ++place) {
        const auto left = static_cast<std::int16_t>(layout::kCounterLeft + layout::kDigitWidth * place);
        value = static_cast<std::uint16_t>(10 * value + ReadDigit(left, layout::kCounterTop));
    }
    return value;
}

TDemineurInteractor::FaceReading TDemineurInteractor::ReadFaceOf(WndHandle window)
{
    desktop_.SetFocus(window);
    ClientImage picture;
    desktop_.CaptureClient(window, picture);
    // No client area: the window went away, or answers nothing.
    if (picture.width == 0 && picture.height == 0) return FaceReading::Unreadable;
    // The game of a window of any size is looked for where the game of that
    // size draws its face and frame. A window too small for one square, or
    // larger than any board, holds no game.
    const std::optional<probes::BoardSquares> board = probes::BoardOfClientArea(picture.width, picture.height);
    if (!board) return FaceReading::NotAFace;

    // A point that cannot be read (covered, off the screen) says nothing of
    // the window: it is placed on top and read again.
    bool unreadable = false;
    const bool game = probes::ShowsGame(
        [&](int x, int y) {
            const ColorRef colour = picture.At(x, y);
            unreadable = unreadable || colour == CLR_INVALID;
            return colour;
        },
        board->columns, board->rows);
    if (game) return FaceReading::GameFace;
    return unreadable ? FaceReading::Unreadable : FaceReading::NotAFace;
}

std::uint8_t TDemineurInteractor::GetGameState()
{
    if (Handle == 0) return MSI_ERROR;
    const ClientImage& picture = Picture();
    return probes::DecodeFace([&picture](int px, int py) { return picture.At(px, py); }, Width);
}
