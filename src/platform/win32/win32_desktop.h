// SPDX-License-Identifier: MIT
// Desktop over the real Win32 calls: each member calls the user32, gdi32 or
// kernel32 function of the same name and converts our integer handles at
// the call. This header stays free of <windows.h>, so that code which uses
// the Win32 names of platform/win_values.h can create a Win32Desktop.
#pragma once

#include "platform/desktop.h"

class Win32Desktop final : public Desktop {
public:
    WndHandle GetDesktopWindow() override;
    WinBool EnumChildWindows(WndHandle parent, WindowEnumProc proc, std::intptr_t param) override;
    int GetWindowTextA(WndHandle window, char* buffer, int maxCount) override;
    WinBool IsWindowVisible(WndHandle window) override;
    WinBool IsWindow(WndHandle window) override;
    WinBool SetWindowPos(WndHandle window, WndHandle insertAfter, int x, int y, int cx, int cy,
                         std::uint32_t flags) override;
    WndHandle SetFocus(WndHandle window) override;
    WinBool GetClientRect(WndHandle window, WinRect* rect) override;
    WinBool IsIconic(WndHandle window) override;
    WinBool ShowWindow(WndHandle window, int command) override;

    WinBool InvalidateRect(WndHandle window, const WinRect* rect, WinBool erase) override;
    WinBool UpdateWindow(WndHandle window) override;

    DcHandle GetDC(WndHandle window) override;
    int ReleaseDC(WndHandle window, DcHandle dc) override;
    ColorRef GetPixel(DcHandle dc, int x, int y) override;
    int GetDeviceCaps(DcHandle dc, int index) override;

    MenuHandle GetMenu(WndHandle window) override;
    MenuHandle GetSubMenu(MenuHandle menu, int position) override;
    std::uint32_t GetMenuItemID(MenuHandle menu, int position) override;
    WinBool SendNotifyMessageA(WndHandle window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) override;

    WinBool CreateProcessA(const char* applicationName, const char* commandLine, WinBool inheritHandles,
                           std::uint32_t creationFlags, const char* currentDirectory,
                           ProcessInformation* processInformation) override;
    WinBool CloseHandle(SysHandle handle) override;
    std::uint32_t GetWindowsDirectoryA(char* buffer, std::uint32_t size) override;

    void Sleep(std::uint32_t milliseconds) override;
    std::uint32_t GetTickCount() override;
};
