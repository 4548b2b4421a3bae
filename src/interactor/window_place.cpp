// SPDX-License-Identifier: MIT
// The game window on the screen: its place (top-most, at a fixed place that
// fits on the screen, and that place given back when the batch is done),
// and where it stands against the screen. The connection and the screen
// reading both use these; they call nothing of either, so the interactor's
// files depend one way only.
#include "interactor/demineur_interactor.h"

#include <algorithm>

#include "core/codes.h"
#include "platform/win_values.h"

bool TDemineurInteractor::IsTopMost(WndHandle window)
{
    return (desktop_.GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void TDemineurInteractor::LeaveAsFound(WndHandle window)
{
    const auto made = std::find(madeTopMost_.begin(), madeTopMost_.end(), window);
    if (made == madeTopMost_.end()) return;
    madeTopMost_.erase(made);
    desktop_.SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TDemineurInteractor::WindowFit TDemineurInteractor::FitOf(WndHandle window)
{
    WinRect onScreen{};
    WinRect client{};
    if (window == 0 || !desktop_.GetWindowRect(window, &onScreen) || !desktop_.GetClientRect(window, &client))
        return WindowFit::Unknown;
    if (onScreen.right - onScreen.left < client.right || onScreen.bottom - onScreen.top < client.bottom)
        return WindowFit::HeldSmaller;
    const DcHandle screen = desktop_.GetDC(0);
    const int screenWidth = desktop_.GetDeviceCaps(screen, HORZRES);
    const int screenHeight = desktop_.GetDeviceCaps(screen, VERTRES);
    desktop_.ReleaseDC(0, screen);
    if (screenWidth <= 0 || screenHeight <= 0) return WindowFit::Unknown;
    const bool onTheScreen =
        onScreen.left >= 0 && onScreen.top >= 0 && onScreen.right <= screenWidth && onScreen.bottom <= screenHeight;
    return onTheScreen ? WindowFit::Fits : WindowFit::OffScreen;
}

int PlaceOnScreen(int place, std::int64_t windowSize, int screenSize)
{
    // A screen of unknown size keeps every place.
    if (screenSize <= 0 || windowSize <= 0) return place;
    // In 64 bits: the sizes and places come from the system, and a window or
    // a screen's millimetres near the limit of an int would overflow.
    if (place >= 0 && place + windowSize <= screenSize) return place;
    // Off the screen, wholly or in part: as near to the place as the window
    // shows whole, at the left or top edge when it is larger than the screen.
    const std::int64_t fits = std::min<std::int64_t>(place, screenSize - windowSize);
    return static_cast<int>(std::max<std::int64_t>(0, fits));
}

TDemineurInteractor::ScreenSize TDemineurInteractor::ReadScreenSize()
{
    const DcHandle screen = desktop_.GetDC(0);
    const ScreenSize size{desktop_.GetDeviceCaps(screen, HORZRES), desktop_.GetDeviceCaps(screen, VERTRES)};
    desktop_.ReleaseDC(0, screen);
    return size;
}

std::uint8_t TDemineurInteractor::PlaceWindow(WndHandle insertAfter)
{
    if (Handle == 0) return MSI_ERROR;
    // Known before the first request that makes it top-most: a window that
    // was top-most already stays so when the interactor is done with it.
    if (insertAfter == HWND_TOPMOST &&
        std::find(madeTopMost_.begin(), madeTopMost_.end(), Handle) == madeTopMost_.end() && !IsTopMost(Handle))
        madeTopMost_.push_back(Handle);
    const DcHandle screen = desktop_.GetDC(0);
    const int horizontalMm = desktop_.GetDeviceCaps(screen, HORZSIZE);
    const int verticalMm = desktop_.GetDeviceCaps(screen, VERTSIZE);
    const int screenWidth = desktop_.GetDeviceCaps(screen, HORZRES);
    const int screenHeight = desktop_.GetDeviceCaps(screen, VERTRES);
    desktop_.ReleaseDC(0, screen);
    placedScreen_ = ScreenSize{screenWidth, screenHeight};
    // The screen's height in millimetres becomes the left edge in pixels and
    // its width the top edge: the window lands at a fixed, visible place on
    // a screen of common shape. On a wide screen, or one that reports a
    // television's size, that place lies partly or wholly below or right of
    // the screen, where nothing of the game can be read: the window is then
    // brought onto the screen, as near to that place as it fits.
    int x = verticalMm;
    int y = horizontalMm;
    WinRect client{};
    if (desktop_.GetClientRect(Handle, &client)) {
        x = PlaceOnScreen(x, std::int64_t{client.right} + kFrameAllowanceX, screenWidth);
        y = PlaceOnScreen(y, std::int64_t{client.bottom} + kFrameAllowanceY, screenHeight);
        placedClient_ = client;
    }
    GameMayHaveChanged();
    const WinBool placed = desktop_.SetWindowPos(Handle, insertAfter, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    return placed ? MSI_OK : MSI_ERROR;
}
