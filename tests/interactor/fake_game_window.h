// SPDX-License-Identifier: MIT
// A recording desktop that shows one visible game window, as most interactor
// tests start from.
#pragma once

#include "interactor/recording_desktop.h"
#include "screen/game_screen.h"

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

// What a connection looks for before it takes a window, as the game of a
// board of the given size draws it: the smiling face at the three face
// probes (yellow) and every identity probe of its frame. The default board
// of 9 x 9 has the default client area of 164 x 207.
inline void ShowGameFace(RecordingDesktop& desktop, int boardWidth = 9, int boardHeight = 9)
{
    const int x = probes::FaceProbeX(boardWidth);
    for (const std::pair<int, int>& probe : {std::pair{x, 30}, std::pair{x + 1, 31}, std::pair{x, 32}})
        desktop.pixels[probe] = probes::kFaceYellow;
    for (const probes::IdentityProbe& probe : probes::GameIdentityProbes(boardWidth, boardHeight))
        desktop.pixels[{probe.x, probe.y}] = probe.colour;
}

inline void ShowGameWindow(RecordingDesktop& desktop)
{
    desktop.windows.push_back(GameWindow());
    ShowGameFace(desktop);
}
