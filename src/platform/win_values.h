// SPDX-License-Identifier: MIT
// The Win32 constants that the interactor uses, with their Win32 names and
// values. <windows.h> defines the same names as macros, so this header is
// for code that never includes it (everything but platform/win32/).
#pragma once

#include <cstdint>

#include "platform/win_types.h"

inline constexpr ColorRef CLR_INVALID = 0xFFFFFFFFu;

inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;

inline const WndHandle HWND_TOPMOST = static_cast<WndHandle>(-1);
inline const WndHandle HWND_NOTOPMOST = static_cast<WndHandle>(-2);
inline constexpr WndHandle HWND_TOP = 0;
inline constexpr WndHandle HWND_BOTTOM = 1;

inline constexpr std::uint32_t SWP_NOSIZE = 0x0001;
inline constexpr std::uint32_t SWP_NOMOVE = 0x0002;
inline constexpr std::uint32_t SWP_NOZORDER = 0x0004;
inline constexpr std::uint32_t SWP_NOACTIVATE = 0x0010;
inline constexpr std::uint32_t SWP_SHOWWINDOW = 0x0040;
inline constexpr std::uint32_t SWP_HIDEWINDOW = 0x0080;

inline constexpr int SW_RESTORE = 9;

inline constexpr int GWL_EXSTYLE = -20;
inline constexpr std::int32_t WS_EX_TOPMOST = 0x00000008;

inline constexpr int HORZSIZE = 4;   // screen width in millimetres
inline constexpr int VERTSIZE = 6;   // screen height in millimetres
inline constexpr int HORZRES = 8;    // screen width in pixels
inline constexpr int VERTRES = 10;   // screen height in pixels
inline constexpr int BITSPIXEL = 12; // bits per pixel of the screen's colours

// SetThreadExecutionState's flags.
inline constexpr std::uint32_t ES_SYSTEM_REQUIRED = 0x00000001u;
inline constexpr std::uint32_t ES_DISPLAY_REQUIRED = 0x00000002u;
inline constexpr std::uint32_t ES_CONTINUOUS = 0x80000000u;

// GetLastError after a failed CreateProcessA.
inline constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2; // no such program
inline constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;  // not allowed to run it, or to enter its folder
inline constexpr std::uint32_t ERROR_DIRECTORY = 267;    // the current directory asked for is no folder

inline constexpr std::uint32_t MENU_ITEM_NONE = 0xFFFFFFFFu; // GetMenuItemID: no command there

inline constexpr std::intptr_t MAKELPARAM(std::uint16_t low, std::uint16_t high)
{
    return static_cast<std::intptr_t>(static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16));
}

inline constexpr std::uintptr_t MAKEWPARAM(std::uint16_t low, std::uint16_t high)
{
    return static_cast<std::uintptr_t>(static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16));
}

inline constexpr std::uint16_t LOWORD(std::uintptr_t value)
{
    return static_cast<std::uint16_t>(value & 0xFFFF);
}
inline constexpr std::uint16_t HIWORD(std::uintptr_t value)
{
    return static_cast<std::uint16_t>((value >> 16) & 0xFFFF);
}
