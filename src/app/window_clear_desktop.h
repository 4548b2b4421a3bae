// SPDX-License-Identifier: MIT
// The desktop the window's batches play on: the real one, every call passed
// on, except that the game, when the batch puts it where it would cover
// the window, goes beside the window instead (app/window_place.h,
// GameClearOf). On a screen too small for the window beside the game at
// its usual place (1024 x 768), the game would otherwise hide the window's
// progress and its log for the whole batch. No toolkit here: the window
// tells where it is.
#pragma once

#include <mutex>

#include "app/window_place.h"
#include "platform/desktop.h"

class WindowClearDesktop final : public Desktop {
public:
    explicit WindowClearDesktop(Desktop& desktop) : desktop_(desktop) {}

    // The window's outer frame on the screen; an empty area keeps nothing
    // clear. From any thread.
    void KeepClear(const ScreenArea& window);

    WinBool SetWindowPos(WndHandle window, WndHandle insertAfter, int x, int y, int cx, int cy,
                         std::uint32_t flags) override;

    WndHandle GetDesktopWindow() override { return desktop_.GetDesktopWindow(); }
    WinBool EnumChildWindows(WndHandle parent, WindowEnumProc proc, std::intptr_t param) override
    {
        return desktop_.EnumChildWindows(parent, proc, param);
    }
    int GetWindowTextA(WndHandle window, char* buffer, int maxCount) override
    {
        return desktop_.GetWindowTextA(window, buffer, maxCount);
    }
    WinBool IsWindowVisible(WndHandle window) override { return desktop_.IsWindowVisible(window); }
    WinBool IsWindow(WndHandle window) override { return desktop_.IsWindow(window); }
    WndHandle SetFocus(WndHandle window) override { return desktop_.SetFocus(window); }
    WinBool GetClientRect(WndHandle window, WinRect* rect) override { return desktop_.GetClientRect(window, rect); }
    WinBool GetWindowRect(WndHandle window, WinRect* rect) override { return desktop_.GetWindowRect(window, rect); }
    WinBool IsIconic(WndHandle window) override { return desktop_.IsIconic(window); }
    WinBool ShowWindow(WndHandle window, int command) override { return desktop_.ShowWindow(window, command); }
    std::int32_t GetWindowLongA(WndHandle window, int index) override { return desktop_.GetWindowLongA(window, index); }
    WinBool InvalidateRect(WndHandle window, const WinRect* rect, WinBool erase) override
    {
        return desktop_.InvalidateRect(window, rect, erase);
    }
    WinBool UpdateWindow(WndHandle window) override { return desktop_.UpdateWindow(window); }
    bool CaptureClient(WndHandle window, ClientImage& image) override { return desktop_.CaptureClient(window, image); }
    DcHandle GetDC(WndHandle window) override { return desktop_.GetDC(window); }
    int ReleaseDC(WndHandle window, DcHandle dc) override { return desktop_.ReleaseDC(window, dc); }
    ColorRef GetPixel(DcHandle dc, int x, int y) override { return desktop_.GetPixel(dc, x, y); }
    int GetDeviceCaps(DcHandle dc, int index) override { return desktop_.GetDeviceCaps(dc, index); }
    MenuHandle GetMenu(WndHandle window) override { return desktop_.GetMenu(window); }
    MenuHandle GetSubMenu(MenuHandle menu, int position) override { return desktop_.GetSubMenu(menu, position); }
    std::uint32_t GetMenuItemID(MenuHandle menu, int position) override
    {
        return desktop_.GetMenuItemID(menu, position);
    }
    WinBool SendNotifyMessageA(WndHandle window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) override
    {
        return desktop_.SendNotifyMessageA(window, message, wParam, lParam);
    }
    WinBool CreateProcessA(const char* applicationName, const char* commandLine, WinBool inheritHandles,
                           std::uint32_t creationFlags, const char* currentDirectory,
                           ProcessInformation* processInformation) override
    {
        return desktop_.CreateProcessA(applicationName, commandLine, inheritHandles, creationFlags, currentDirectory,
                                       processInformation);
    }
    WinBool CloseHandle(SysHandle handle) override { return desktop_.CloseHandle(handle); }
    std::uint32_t GetWindowsDirectoryA(char* buffer, std::uint32_t size) override
    {
        return desktop_.GetWindowsDirectoryA(buffer, size);
    }
    std::uint32_t GetLastError() override { return desktop_.GetLastError(); }
    void Sleep(std::uint32_t milliseconds) override { desktop_.Sleep(milliseconds); }
    std::uint32_t GetTickCount() override { return desktop_.GetTickCount(); }
    std::uint32_t SetThreadExecutionState(std::uint32_t flags) override
    {
        return desktop_.SetThreadExecutionState(flags);
    }
    bool ScreenLocked() override { return desktop_.ScreenLocked(); }
    bool ClaimPlayer() override { return desktop_.ClaimPlayer(); }
    void ReleasePlayer() override { desktop_.ReleasePlayer(); }

private:
    Desktop& desktop_;
    std::mutex mutex_;
    ScreenArea kept_; // under mutex_
};
