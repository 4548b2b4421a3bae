// SPDX-License-Identifier: MIT
// Reading the game from the pixels of its window's client area: the board
// size, the squares, the mines-left counter and the face.
#include "interactor/demineur_interactor.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/codes.h"
#include "interactor/window_dc.h"
#include "platform/win_values.h"
#include "screen/game_screen.h"

static_assert(probes::kUnreadable == CLR_INVALID);

void TDemineurInteractor::PrepareReading()
{
    // RefreshWindow has just asked for the focus: a second request in the
    // same breath would find it where the first left it.
    if (!RefreshWindow(desktop_, Handle)) ++UnrepaintedReadings;
}

std::uint8_t TDemineurInteractor::ReadBoardSize()
{
    if (Handle == 0) return MSI_ERROR;
    PrepareReading();
    WinRect client{};
    if (!desktop_.GetClientRect(Handle, &client)) return MSI_ERROR;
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
    PrepareReading();
    const WindowDc dc(desktop_, Handle, DC);
    if (!dc) return MSI_ERROR;

    return probes::DecodeSquare([this](int px, int py) { return desktop_.GetPixel(DC, px, py); }, layout::SquareLeft(x),
                                layout::SquareTop(y));
}

std::uint16_t TDemineurInteractor::ReadDigit(std::int16_t x, std::int16_t y)
{
    if (Handle == 0) return 0;
    PrepareReading();
    const WindowDc dc(desktop_, Handle, DC);
    if (!dc) return 0;

    const int pattern =
        probes::ReadSegmentPattern([this](int px, int py) { return desktop_.GetPixel(DC, px, py); }, x, y);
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
    RefreshWindow(desktop_, window);
    WinRect client{};
    if (!desktop_.GetClientRect(window, &client)) return FaceReading::Unreadable;
    // The game of a window of any size is looked for where the game of that
    // size draws its face and frame. A window too small for one square, or
    // larger than any board, holds no game.
    const std::optional<probes::BoardSquares> board = probes::BoardOfClientArea(client.right, client.bottom);
    if (!board) return FaceReading::NotAFace;
    DcHandle dcField = 0;
    const WindowDc dc(desktop_, window, dcField);
    if (!dc) return FaceReading::Unreadable;

    // A point that cannot be read (covered, off the screen) says nothing of
    // the window: it is placed on top and read again.
    bool unreadable = false;
    const bool game = probes::ShowsGame(
        [&](int x, int y) {
            const ColorRef colour = desktop_.GetPixel(dcField, x, y);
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
    PrepareReading();
    const WindowDc dc(desktop_, Handle, DC);
    if (!dc) return MSI_ERROR;

    return probes::DecodeFace([this](int px, int py) { return desktop_.GetPixel(DC, px, py); }, Width);
}
