// SPDX-License-Identifier: MIT
// The screen reading on arbitrary client areas: any client size (negative
// and huge ones too), any pixels, points that read CLR_INVALID, a client
// rectangle or device context that cannot be had, and decoy windows with any
// titles before the game window. Each input connects an interactor and reads
// the board size, every square of the size read, the mines-left counter, one
// counter digit anywhere, and the face.
//
// Input layout (fields past the end read as zero):
//   byte 0        flags: bit 0 GetClientRect fails; bit 1 GetDC fails; bit 2
//                 the game window is hidden; bits 3-4 the number of decoy
//                 windows (0 to 3); bits 5-7 which decoys are visible
//   bytes 1-8     client width and height, signed 32-bit little-endian
//   bytes 9-16    a covered rectangle, left, top, right, bottom, signed 16-bit
//   bytes 17-32   four colours of the palette's own choice, 0x00BBGGRR
//   bytes 33-36   image width and height, unsigned 16-bit (0 counts as 1)
//   bytes 37-40   a counter digit's place, x and y, signed 16-bit
//   bytes 41-42   one more square to read, x and y
//   per decoy     title length (unsigned 16-bit, at most 4096), then its bytes
//   the rest      the image: one palette index per pixel, row after row,
//                 repeated to fill it; the image is tiled over the client area
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/codes.h"
#include "fuzz_check.h"
#include "fuzz_desktop.h"
#include "fuzz_input.h"
#include "interactor/demineur_interactor.h"
#include "platform/win_values.h"
#include "screen/game_screen.h"

namespace {

// The colours the reading tells apart, CLR_INVALID and a near miss of pure
// red; the input adds four of its own.
constexpr ColorRef kFixedPalette[] = {0xFF0000, 0x008000, 0x0000FF, 0x800000, 0x000080,    0x808000,
                                      0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, CLR_INVALID, 0x0000FE};
constexpr std::size_t kMaxTitleLength = 4096;

FuzzScene ReadScene(const std::uint8_t* data, std::size_t size, std::int16_t& digitX, std::int16_t& digitY,
                    std::uint8_t& extraX, std::uint8_t& extraY)
{
    FuzzInput input(data, size);
    FuzzScene scene;
    const auto flags = input.Take<std::uint8_t>();
    scene.clientRectFails = (flags & 1) != 0;
    scene.dcFails = (flags & 2) != 0;
    scene.gameWindowVisible = (flags & 4) == 0;
    scene.decoys.resize((flags >> 3) & 3);
    for (std::size_t i = 0; i < scene.decoys.size(); ++i) scene.decoys[i].visible = ((flags >> (5 + i)) & 1) != 0;

    scene.clientWidth = input.Take<std::int32_t>();
    scene.clientHeight = input.Take<std::int32_t>();
    scene.covered.left = input.Take<std::int16_t>();
    scene.covered.top = input.Take<std::int16_t>();
    scene.covered.right = input.Take<std::int16_t>();
    scene.covered.bottom = input.Take<std::int16_t>();
    scene.palette.assign(std::begin(kFixedPalette), std::end(kFixedPalette));
    for (int i = 0; i < 4; ++i) scene.palette.push_back(input.Take<std::uint32_t>());
    scene.imageWidth = std::max<int>(input.Take<std::uint16_t>(), 1);
    scene.imageHeight = std::max<int>(input.Take<std::uint16_t>(), 1);
    digitX = input.Take<std::int16_t>();
    digitY = input.Take<std::int16_t>();
    extraX = input.Take<std::uint8_t>();
    extraY = input.Take<std::uint8_t>();
    for (FuzzScene::Decoy& decoy : scene.decoys) {
        const std::size_t length = std::min<std::size_t>(input.Take<std::uint16_t>(), kMaxTitleLength);
        const auto title = input.TakeBytes(length);
        decoy.title.assign(title.begin(), title.end());
    }
    const auto image = input.Rest();
    scene.image.assign(image.begin(), image.end());
    return scene;
}

bool IsSquareSymbol(std::uint8_t symbol)
{
    return symbol <= 8 || symbol == MSI_BLANK || symbol == MSI_FLAG || symbol == MSI_MINE || symbol == MSI_ERROR;
}

// Reads square (x, y) and checks what any square must read as.
void ReadSquare(TDemineurInteractor& interactor, const FuzzDesktop& desktop, int x, int y)
{
    const std::uint8_t symbol = interactor.GetSymbol(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
    Require(IsSquareSymbol(symbol), "GetSymbol answers a square symbol");
    Require(desktop.OpenDcCount() == 0, "GetSymbol releases its device context");
    const bool unreadable = interactor.Handle == 0 || desktop.scene().dcFails ||
                            desktop.PixelAt(layout::SquareLeft(x) + probes::kFirstDx,
                                            layout::SquareTop(y) + probes::kFirstDy) == CLR_INVALID;
    // A covered or vanished square must never pass for a number.
    if (unreadable) Require(symbol == MSI_ERROR, "a square whose probe cannot be read is MSI_ERROR");
}

// Whether the game window shows the game where a connection looks for it:
// the face and the frame that the game of its client area's size draws.
bool ShowsTheGame(const FuzzDesktop& desktop)
{
    const FuzzScene& scene = desktop.scene();
    if (scene.clientRectFails || scene.dcFails) return false;
    const std::optional<probes::BoardSquares> board = probes::BoardOfClientArea(scene.clientWidth, scene.clientHeight);
    return board && probes::ShowsGame([&](int x, int y) { return desktop.PixelAt(x, y); }, board->columns, board->rows);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::int16_t digitX = 0;
    std::int16_t digitY = 0;
    std::uint8_t extraX = 0;
    std::uint8_t extraY = 0;
    FuzzDesktop desktop(ReadScene(data, size, digitX, digitY, extraX, extraY));

    TDemineurInteractor interactor(desktop);
    // A window is taken only when it shows the game (its face and frame); a
    // visible game window that shows it is found.
    if (interactor.Handle != 0) Require(ShowsTheGame(desktop), "a window taken shows the game");
    if (desktop.scene().gameWindowVisible && ShowsTheGame(desktop))
        Require(interactor.Handle != 0, "a visible game window that shows the game is found");
    Require(desktop.OpenDcCount() == 0, "connecting releases the screen's device context");

    const std::uint8_t sizeRead = interactor.ReadBoardSize();
    Require(sizeRead == MSI_OK || sizeRead == MSI_ERROR, "ReadBoardSize answers MSI_OK or MSI_ERROR");
    if (interactor.Handle == 0 || desktop.scene().clientRectFails) {
        Require(sizeRead == MSI_ERROR, "a size that cannot be read is MSI_ERROR");
        Require(interactor.Width == 0 && interactor.Height == 0, "a failed ReadBoardSize keeps the size it had");
    } else {
        // The size is taken by the rule the window search judges by.
        const std::optional<probes::BoardSquares> board =
            probes::BoardOfClientArea(desktop.scene().clientWidth, desktop.scene().clientHeight);
        Require((sizeRead == MSI_OK) == board.has_value(), "a size is read only from an area that holds a board");
        if (board)
            Require(interactor.Width == board->columns && interactor.Height == board->rows,
                    "the size read is the board the area holds");
    }

    for (int y = 0; y < interactor.Height; ++y)
        for (int x = 0; x < interactor.Width; ++x) ReadSquare(interactor, desktop, x, y);
    ReadSquare(interactor, desktop, extraX, extraY);

    Require(interactor.ReadMineCounter() <= 999, "the mines-left counter reads 0 to 999");
    Require(interactor.ReadDigit(digitX, digitY) <= 9, "a counter digit reads 0 to 9");
    Require(desktop.OpenDcCount() == 0, "ReadDigit releases its device context");

    const std::uint8_t state = interactor.GetGameState();
    Require(state == MSI_WON || state == MSI_LOST || state == MSI_PLAYING || state == MSI_ERROR,
            "GetGameState answers a game state");
    Require(desktop.OpenDcCount() == 0, "GetGameState releases its device context");
    const int faceX = 8 * interactor.Width + 8;
    const bool faceUnreadable =
        interactor.Handle == 0 || desktop.scene().dcFails || desktop.PixelAt(faceX, 30) == CLR_INVALID ||
        desktop.PixelAt(faceX + 1, 31) == CLR_INVALID || desktop.PixelAt(faceX, 32) == CLR_INVALID;
    if (faceUnreadable) Require(state == MSI_ERROR, "a face that cannot be read is MSI_ERROR");
    return 0;
}
