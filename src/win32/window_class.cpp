// SPDX-License-Identifier: MIT
#include "win32/window_class.h"

// Fills in a window class description and registers it, taking a nonzero class atom as success.
bool RegisterWindowClass(HINSTANCE instance, const wchar_t* className, WNDPROC windowProc, HBRUSH background)
{
    // Zeroed first, so the fields not set below, such as the style, menu name and small icon, are
    // zero or null.
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hIcon = ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    return ::RegisterClassExW(&windowClass) != 0;
}
