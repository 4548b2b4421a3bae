// SPDX-License-Identifier: MIT
#include "fuzz_desktop.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/win_values.h"
#include "screen/game_screen.h"

// Answers the window, device context and pixel calls of a reader from one FuzzScene. Describe
// turns a handle into a window and backs the handle checks; GetDC and ReleaseDC keep the list of
// open contexts that GetPixel consults. PixelAt is the one source of colours, for GetPixel and
// CaptureClient alike. It divides by the palette size and the image sides, so the constructor
// makes sure that none of them is zero.
FuzzDesktop::FuzzDesktop(FuzzScene scene) : scene_(std::move(scene))
{
    gameWindow_.title = "Minesweeper";
    gameWindow_.visible = scene_.gameWindowVisible;
    if (scene_.palette.empty()) scene_.palette.push_back(CLR_INVALID);
    scene_.imageWidth = std::max(scene_.imageWidth, 1);
    scene_.imageHeight = std::max(scene_.imageHeight, 1);
}

// Decoy handles run on from kFirstDecoy: with three decoys 0x2002 is index 2 and 0x2003 gives
// null. The desktop's own handle is not described either, so IsWindow answers 0 for it.
const FuzzScene::Decoy* FuzzDesktop::Describe(WndHandle window) const
{
    if (window == kGameWindow) return &gameWindow_;
    if (window >= kFirstDecoy && window - kFirstDecoy < scene_.decoys.size())
        return &scene_.decoys[window - kFirstDecoy];
    return nullptr;
}

WinBool FuzzDesktop::EnumChildWindows(WndHandle parent, WindowEnumProc proc, std::intptr_t param)
{
    if (parent != kDesktopWindow) return 1;
    // The decoys come before the game window, so a search has to pass over them; a callback that
    // returns 0 ends the walk.
    for (std::size_t i = 0; i < scene_.decoys.size(); ++i)
        if (!proc(kFirstDecoy + i, param)) return 0;
    if (!proc(kGameWindow, param)) return 0;
    return 1;
}

int FuzzDesktop::GetWindowTextA(WndHandle window, char* buffer, int maxCount)
{
    const FuzzScene::Decoy* described = Describe(window);
    if (described == nullptr || buffer == nullptr || maxCount <= 0) return 0;
    // At most maxCount - 1 bytes and a zero, as Windows truncates a title.
    const std::size_t copied = std::min(described->title.size(), static_cast<std::size_t>(maxCount - 1));
    // A title may hold zero bytes, so the result is the count copied, not the length up to the
    // first zero. "Minesweeper" with maxCount 8 gives 7 bytes and a terminator.
    std::memcpy(buffer, described->title.data(), copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

WinBool FuzzDesktop::IsWindowVisible(WndHandle window)
{
    const FuzzScene::Decoy* described = Describe(window);
    return described != nullptr && described->visible ? 1 : 0;
}

WinBool FuzzDesktop::IsWindow(WndHandle window)
{
    return Describe(window) != nullptr ? 1 : 0;
}

WinBool FuzzDesktop::SetWindowPos(WndHandle window, WndHandle, int, int, int, int, std::uint32_t)
{
    return IsWindow(window);
}

WndHandle FuzzDesktop::SetFocus(WndHandle window)
{
    if (!IsWindow(window)) return 0;
    // Answers the window focused before, 0 the first time; an unknown handle leaves focus_ as it
    // was.
    return std::exchange(focus_, window);
}

WinBool FuzzDesktop::GetClientRect(WndHandle window, WinRect* rect)
{
    if (!IsWindow(window) || rect == nullptr || scene_.clientRectFails) return 0;
    *rect = WinRect{0, 0, scene_.clientWidth, scene_.clientHeight};
    return 1;
}

WinBool FuzzDesktop::InvalidateRect(WndHandle window, const WinRect*, WinBool)
{
    return IsWindow(window);
}

WinBool FuzzDesktop::UpdateWindow(WndHandle window)
{
    return IsWindow(window);
}

bool FuzzDesktop::CaptureClient(WndHandle window, ClientImage& image)
{
    image.Reset(0, 0);
    if (!IsWindow(window) || scene_.clientRectFails) return false;
    // The fuzzed sizes reach 2^31 points a side, far beyond what a screen
    // shows: a client area larger than the largest board's is read as
    // nothing, as the desktop cannot picture it (it holds no board either).
    constexpr int kPastTheLargestBoard = static_cast<int>(probes::kMaxBoardSquares) + 1;
    // Checked before the Reset below, so a huge fuzzed size never becomes an allocation.
    if (scene_.clientWidth > layout::ClientWidth(kPastTheLargestBoard) ||
        scene_.clientHeight > layout::ClientHeight(kPastTheLargestBoard))
        return false;
    image.Reset(scene_.clientWidth, scene_.clientHeight);
    if (scene_.dcFails) return true;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.Row(y)[x] = PixelAt(x, y);
    return true;
}

DcHandle FuzzDesktop::GetDC(WndHandle window)
{
    // Window 0 asks for the screen's context, which is granted even when dcFails is set.
    if (window != 0 && (!IsWindow(window) || scene_.dcFails)) return 0;
    // Handles count upwards and a released one is not handed out again, so its later use is
    // noticed.
    openDcs_.push_back(nextDc_);
    return nextDc_++;
}

int FuzzDesktop::ReleaseDC(WndHandle, DcHandle dc)
{
    const auto found = std::find(openDcs_.begin(), openDcs_.end(), dc);
    if (found == openDcs_.end()) return 0;
    openDcs_.erase(found);
    return 1;
}

ColorRef FuzzDesktop::PixelAt(int x, int y) const
{
    // A negative client size fails here for every point. Past this line x and y are not negative,
    // which the remainders below rely on.
    if (x < 0 || y < 0 || x >= scene_.clientWidth || y >= scene_.clientHeight) return CLR_INVALID;
    const WinRect& c = scene_.covered;
    if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return CLR_INVALID;
    if (scene_.image.empty()) return scene_.palette.front();
    // For a 3 x 2 image, point (4, 3) gives 1 * 3 + 1 = 4; with only 3 image bytes that wraps to
    // byte 1.
    const std::size_t index =
        static_cast<std::size_t>(y % scene_.imageHeight) * static_cast<std::size_t>(scene_.imageWidth) +
        static_cast<std::size_t>(x % scene_.imageWidth);
    return scene_.palette[scene_.image[index % scene_.image.size()] % scene_.palette.size()];
}

ColorRef FuzzDesktop::GetPixel(DcHandle dc, int x, int y)
{
    if (std::find(openDcs_.begin(), openDcs_.end(), dc) == openDcs_.end()) return CLR_INVALID;
    return PixelAt(x, y);
}

int FuzzDesktop::GetDeviceCaps(DcHandle, int index)
{
    if (index == HORZSIZE) return 320;
    if (index == VERTSIZE) return 240;
    return 0;
}

WinBool FuzzDesktop::SendNotifyMessageA(WndHandle window, std::uint32_t, std::uintptr_t, std::intptr_t)
{
    return IsWindow(window);
}

std::uint32_t FuzzDesktop::GetWindowsDirectoryA(char* buffer, std::uint32_t size)
{
    constexpr char kDirectory[] = "C:\\WINDOWS";
    // Too small a buffer is left untouched and the answer is 11, the size needed with the
    // terminator; success answers 10, without it.
    if (buffer == nullptr || size < sizeof kDirectory) return sizeof kDirectory;
    std::memcpy(buffer, kDirectory, sizeof kDirectory);
    return sizeof kDirectory - 1;
}
