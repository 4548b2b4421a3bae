// SPDX-License-Identifier: MIT
// Handle and value types of the window-system calls in Desktop.
//
// They have their own names so that this header can stand beside
// <windows.h> in the Win32 backend: a handle is an integer here, and the
// backend converts it at the call.
#pragma once

#include <cstdint>

using WndHandle = std::uintptr_t;  // a window; 0 is none
using DcHandle = std::uintptr_t;   // a device context; 0 is none
using MenuHandle = std::uintptr_t; // a menu; 0 is none
using SysHandle = std::uintptr_t;  // a process or thread handle; 0 is none
using ColorRef = std::uint32_t;    // 0x00BBGGRR, red in the low byte
using WinBool = int;               // FALSE is 0, anything else is TRUE

struct WinRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct ProcessInformation {
    SysHandle hProcess = 0;
    SysHandle hThread = 0;
    std::uint32_t dwProcessId = 0;
    std::uint32_t dwThreadId = 0;
};

// The callback of EnumChildWindows: TRUE to go on, FALSE to stop.
using WindowEnumProc = WinBool (*)(WndHandle window, std::intptr_t param);
