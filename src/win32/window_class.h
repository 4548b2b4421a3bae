// SPDX-License-Identifier: MIT
// The window class of a top-level window of ours: arrow cursor, the
// system's application icon, the given procedure and background.
#pragma once

#include <windows.h>

// Registers className for instance; false when Windows refuses it (the
// error is in GetLastError). background may be null: the procedure then
// paints the whole client area itself.
bool RegisterWindowClass(HINSTANCE instance, const wchar_t* className, WNDPROC windowProc, HBRUSH background = nullptr);
