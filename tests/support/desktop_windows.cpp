// SPDX-License-Identifier: MIT
#include "support/desktop_windows.h"

#include <cstring>

namespace {

// Finds a visible window by its exact title, walking the desktop's windows with a callback.
// VisibleWindowTitled passes a TitleSearch through the integer parameter; StopAtTitle stores the
// match in it and ends the walk, so found stays 0 when nothing matches.
struct TitleSearch {
    Desktop* desktop;
    const char* title;
    WndHandle found;
};

WinBool StopAtTitle(WndHandle window, std::intptr_t param)
{
    auto& search = *reinterpret_cast<TitleSearch*>(param);
    char text[256] = {};
    search.desktop->GetWindowTextA(window, text, 255);
    // Returning 1 asks for the next window, 0 stops at this one.
    if (!search.desktop->IsWindowVisible(window) || std::strcmp(text, search.title) != 0) return 1;
    search.found = window;
    return 0;
}

} // namespace

WndHandle VisibleWindowTitled(Desktop& desktop, const char* title)
{
    TitleSearch search{&desktop, title, 0};
    desktop.EnumChildWindows(desktop.GetDesktopWindow(), StopAtTitle, reinterpret_cast<std::intptr_t>(&search));
    return search.found;
}

bool AnyGameWindow(Desktop& desktop)
{
    return VisibleWindowTitled(desktop, "Minesweeper") != 0 || VisibleWindowTitled(desktop, "D\xE9mineur") != 0;
}
