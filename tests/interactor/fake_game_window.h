// SPDX-License-Identifier: MIT
// A recording desktop that shows one visible game window, as most interactor
// tests start from.
#pragma once

#include "interactor/recording_desktop.h"

inline constexpr WndHandle kGameWindow = 10;
inline constexpr DcHandle kGameDc = 1010; // the fake's DC of kGameWindow
inline constexpr MenuHandle kMenuBar = 70;
inline constexpr MenuHandle kFirstMenu = 71;
// The first menu: new game, a separator, the three levels, a separator, exit.
inline const std::vector<std::uint32_t> kFirstMenuIds{510, 0, 521, 522, 523, 0, 512};

inline FakeWindow GameWindow(WndHandle handle = kGameWindow, const char* title = "Minesweeper")
{
    FakeWindow window;
    window.handle = handle;
    window.title = title;
    window.menuBar = kMenuBar;
    window.firstMenu = kFirstMenu;
    window.firstMenuIds = kFirstMenuIds;
    return window;
}

// The smiling face at the three probes of a 9-column board (the default
// client area of 164 x 207): yellow, where a connection looks for the game's
// face before it takes the window.
inline void ShowGameFace(RecordingDesktop& desktop)
{
    for (const std::pair<int, int>& probe : {std::pair{80, 30}, std::pair{81, 31}, std::pair{80, 32}})
        desktop.pixels[probe] = 0x00FFFF;
}

inline void ShowGameWindow(RecordingDesktop& desktop)
{
    desktop.windows.push_back(GameWindow());
    ShowGameFace(desktop);
}
