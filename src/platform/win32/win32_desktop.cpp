// SPDX-License-Identifier: MIT
#include "platform/win32/win32_desktop.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

// Our handles are integers; Win32 handles are pointers. Both directions are
// plain reinterpretations of the same bits.
template <typename H>
H ToWin(std::uintptr_t handle)
{
    return reinterpret_cast<H>(handle);
}

template <typename H>
std::uintptr_t FromWin(H handle)
{
    return reinterpret_cast<std::uintptr_t>(handle);
}

// What EnumChildWindows carries to the trampoline through its LPARAM.
struct EnumContext {
    WindowEnumProc proc;
    std::intptr_t param;
    bool stopped;
};

BOOL CALLBACK EnumTrampoline(HWND window, LPARAM lParam)
{
    auto* context = reinterpret_cast<EnumContext*>(lParam);
    if (context->proc(FromWin(window), context->param) != FALSE) return TRUE;
    context->stopped = true;
    return FALSE;
}

} // namespace

WndHandle Win32Desktop::GetDesktopWindow()
{
    return FromWin(::GetDesktopWindow());
}

WinBool Win32Desktop::EnumChildWindows(WndHandle parent, WindowEnumProc proc, std::intptr_t param)
{
    // Windows documents the answer of EnumChildWindows as unused, and an
    // empty list answers FALSE too; the callback's own decision is what
    // Desktop promises, so that is what we answer.
    EnumContext context{proc, param, false};
    ::EnumChildWindows(ToWin<HWND>(parent), EnumTrampoline, reinterpret_cast<LPARAM>(&context));
    return context.stopped ? FALSE : TRUE;
}

int Win32Desktop::GetWindowTextA(WndHandle window, char* buffer, int maxCount)
{
    return ::GetWindowTextA(ToWin<HWND>(window), buffer, maxCount);
}

WinBool Win32Desktop::IsWindowVisible(WndHandle window)
{
    return ::IsWindowVisible(ToWin<HWND>(window));
}

WinBool Win32Desktop::IsWindow(WndHandle window)
{
    return ::IsWindow(ToWin<HWND>(window));
}

WinBool Win32Desktop::SetWindowPos(WndHandle window, WndHandle insertAfter, int x, int y, int cx, int cy,
                                   std::uint32_t flags)
{
    return ::SetWindowPos(ToWin<HWND>(window), ToWin<HWND>(insertAfter), x, y, cx, cy, flags);
}

WndHandle Win32Desktop::SetFocus(WndHandle window)
{
    return FromWin(::SetFocus(ToWin<HWND>(window)));
}

WinBool Win32Desktop::GetClientRect(WndHandle window, WinRect* rect)
{
    RECT r{};
    const BOOL ok = ::GetClientRect(ToWin<HWND>(window), &r);
    if (ok != FALSE && rect != nullptr) *rect = WinRect{r.left, r.top, r.right, r.bottom};
    return ok;
}

WinBool Win32Desktop::InvalidateRect(WndHandle window, const WinRect* rect, WinBool erase)
{
    if (rect == nullptr) return ::InvalidateRect(ToWin<HWND>(window), nullptr, erase);
    const RECT r{rect->left, rect->top, rect->right, rect->bottom};
    return ::InvalidateRect(ToWin<HWND>(window), &r, erase);
}

WinBool Win32Desktop::UpdateWindow(WndHandle window)
{
    return ::UpdateWindow(ToWin<HWND>(window));
}

DcHandle Win32Desktop::GetDC(WndHandle window)
{
    return FromWin(::GetDC(ToWin<HWND>(window)));
}

int Win32Desktop::ReleaseDC(WndHandle window, DcHandle dc)
{
    return ::ReleaseDC(ToWin<HWND>(window), ToWin<HDC>(dc));
}

ColorRef Win32Desktop::GetPixel(DcHandle dc, int x, int y)
{
    return ::GetPixel(ToWin<HDC>(dc), x, y);
}

WinBool Win32Desktop::IsIconic(WndHandle window)
{
    return ::IsIconic(ToWin<HWND>(window));
}

WinBool Win32Desktop::ShowWindow(WndHandle window, int command)
{
    return ::ShowWindow(ToWin<HWND>(window), command);
}

int Win32Desktop::GetDeviceCaps(DcHandle dc, int index)
{
    return ::GetDeviceCaps(ToWin<HDC>(dc), index);
}

MenuHandle Win32Desktop::GetMenu(WndHandle window)
{
    return FromWin(::GetMenu(ToWin<HWND>(window)));
}

MenuHandle Win32Desktop::GetSubMenu(MenuHandle menu, int position)
{
    return FromWin(::GetSubMenu(ToWin<HMENU>(menu), position));
}

std::uint32_t Win32Desktop::GetMenuItemID(MenuHandle menu, int position)
{
    return ::GetMenuItemID(ToWin<HMENU>(menu), position);
}

WinBool Win32Desktop::SendNotifyMessageA(WndHandle window, std::uint32_t message, std::uintptr_t wParam,
                                         std::intptr_t lParam)
{
    return ::SendNotifyMessageA(ToWin<HWND>(window), message, wParam, lParam);
}

WinBool Win32Desktop::CreateProcessA(const char* applicationName, const char* commandLine, WinBool inheritHandles,
                                     std::uint32_t creationFlags, const char* currentDirectory,
                                     ProcessInformation* processInformation)
{
    // CreateProcessA may write into its command line, so it gets a copy.
    std::vector<char> writableCommandLine;
    if (commandLine != nullptr) writableCommandLine.assign(commandLine, commandLine + std::strlen(commandLine) + 1);

    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const BOOL ok =
        ::CreateProcessA(applicationName, commandLine != nullptr ? writableCommandLine.data() : nullptr, nullptr,
                         nullptr, inheritHandles, creationFlags, nullptr, currentDirectory, &startup, &info);
    if (ok != FALSE && processInformation != nullptr) {
        *processInformation =
            ProcessInformation{FromWin(info.hProcess), FromWin(info.hThread), info.dwProcessId, info.dwThreadId};
    }
    return ok;
}

WinBool Win32Desktop::CloseHandle(SysHandle handle)
{
    return ::CloseHandle(ToWin<HANDLE>(handle));
}

std::uint32_t Win32Desktop::GetWindowsDirectoryA(char* buffer, std::uint32_t size)
{
    return ::GetWindowsDirectoryA(buffer, size);
}

void Win32Desktop::Sleep(std::uint32_t milliseconds)
{
    ::Sleep(milliseconds);
}

std::uint32_t Win32Desktop::GetTickCount()
{
    return ::GetTickCount();
}
