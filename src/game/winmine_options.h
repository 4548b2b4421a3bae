// SPDX-License-Identifier: MIT
// The command line of winmine.exe. The player starts it bare; tests and
// demonstrations choose the mines, the level, the title and whether a menu
// bar is published.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/winmine_game.h"

struct WinmineOptions {
    GameLevel level = GameLevel::Beginner;
    std::optional<std::uint64_t> seed; // none: a fresh one at every start
    std::string title = "Minesweeper"; // UTF-8
    bool publishMenu = true;
    bool help = false;
    bool version = false;
};

// Nothing, with the reason in error, for an unknown option, a missing or
// bad value, or a stray argument. Values follow their option as the next
// argument or after '='.
std::optional<WinmineOptions> ParseWinmineOptions(const std::vector<std::string>& args, std::string& error);

std::string WinmineUsage();
