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

inline void ShowGameWindow(RecordingDesktop& desktop)
{
    desktop.windows.push_back(GameWindow());
}
