// SPDX-License-Identifier: MIT
// A desktop where every call fails with the failure value that Desktop
// documents: no desktop window, no window, no pixel (CLR_INVALID), no
// menu command, no process. A fake derives from it and overrides only the
// calls it models, so a call it does not expect fails as on a broken
// system instead of needing a stub of its own.
#pragma once

#include "platform/desktop.h"
#include "platform/win_values.h"

class FailingDesktop : public Desktop {
public:
    WndHandle GetDesktopWindow() override { return 0; }
    // An empty desktop: proc is never called.
    WinBool EnumChildWindows(WndHandle, WindowEnumProc, std::intptr_t) override { return 1; }
    int GetWindowTextA(WndHandle, char* buffer, int maxCount) override
    {
        if (buffer != nullptr && maxCount > 0) buffer[0] = '\0';
        return 0;
    }
    WinBool IsWindowVisible(WndHandle) override { return 0; }
    WinBool IsWindow(WndHandle) override { return 0; }
    WinBool SetWindowPos(WndHandle, WndHandle, int, int, int, int, std::uint32_t) override { return 0; }
    WndHandle SetFocus(WndHandle) override { return 0; }
    WinBool GetClientRect(WndHandle, WinRect*) override { return 0; }
    WinBool InvalidateRect(WndHandle, const WinRect*, WinBool) override { return 0; }
    WinBool UpdateWindow(WndHandle) override { return 0; }
    bool CaptureClient(WndHandle, ClientImage& image) override
    {
        image.Reset(0, 0);
        return false;
    }
    DcHandle GetDC(WndHandle) override { return 0; }
    int ReleaseDC(WndHandle, DcHandle) override { return 0; }
    ColorRef GetPixel(DcHandle, int, int) override { return CLR_INVALID; }
    int GetDeviceCaps(DcHandle, int) override { return 0; }
    MenuHandle GetMenu(WndHandle) override { return 0; }
    MenuHandle GetSubMenu(MenuHandle, int) override { return 0; }
    std::uint32_t GetMenuItemID(MenuHandle, int) override { return MENU_ITEM_NONE; }
    WinBool SendNotifyMessageA(WndHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override { return 0; }
    WinBool CreateProcessA(const char*, const char*, WinBool, std::uint32_t, const char*, ProcessInformation*) override
    {
        return 0;
    }
    WinBool CloseHandle(SysHandle) override { return 0; }
    std::uint32_t GetWindowsDirectoryA(char*, std::uint32_t) override { return 0; }
    std::uint32_t GetLastError() override { return 0; }
    // Time stands still: a wait returns at once.
    void Sleep(std::uint32_t) override {}
    std::uint32_t GetTickCount() override { return 0; }
    // Another player holds the screen.
    bool ClaimPlayer() override { return false; }
    void ReleasePlayer() override {}
};
