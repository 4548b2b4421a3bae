// SPDX-License-Identifier: MIT
#include "app/window_clear_desktop.h"

#include "platform/win_values.h"

// Keeps one rectangle, shared under a mutex, that KeepClear replaces and SetWindowPos reads when
// it places a window. Each placement works on the copy taken at its start, so a later KeepClear
// counts from the next placement on.
void WindowClearDesktop::KeepClear(const ScreenArea& window)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    kept_ = window;
}

WinBool WindowClearDesktop::SetWindowPos(WndHandle window, WndHandle insertAfter, int x, int y, int cx, int cy,
                                         std::uint32_t flags)
{
    ScreenArea kept;
    {
        // Held for the copy only, so KeepClear never waits on the desktop calls below.
        const std::lock_guard<std::mutex> lock(mutex_);
        kept = kept_;
    }
    WinRect client{};
    // A call that doesn't move the window, an empty kept area or a failed GetClientRect leaves x
    // and y as given.
    if ((flags & SWP_NOMOVE) == 0 && kept.width > 0 && kept.height > 0 && desktop_.GetClientRect(window, &client)) {
        const DcHandle screenDc = desktop_.GetDC(0);
        const ScreenArea screen{0, 0, desktop_.GetDeviceCaps(screenDc, HORZRES),
                                desktop_.GetDeviceCaps(screenDc, VERTRES)};
        desktop_.ReleaseDC(0, screenDc);
        // Without a new size the current client size counts: SWP_NOSIZE with a client area from 0
        // to 800 gives 800, whatever cx holds.
        const int width = (flags & SWP_NOSIZE) == 0 && cx > 0 ? cx : client.right - client.left;
        const int height = (flags & SWP_NOSIZE) == 0 && cy > 0 ? cy : client.bottom - client.top;
        const ScreenArea place = GameClearOf(screen, GameAreaAt(x, y, width, height), kept);
        x = place.left;
        y = place.top;
    }
    return desktop_.SetWindowPos(window, insertAfter, x, y, cx, cy, flags);
}
