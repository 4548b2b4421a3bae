// SPDX-License-Identifier: MIT
// Whether the screen can show the game as it is drawn: the reading of the
// board tells squares apart by exact colours (grey 0x808080, light grey
// 0xC0C0C0, ...), which a screen of fewer than 24 bits per pixel rounds to
// others (0x808080 shows as 0x848284 at 16 bits), so that no square reads.
#pragma once

#include <string>

class Desktop;

// The fewest bits per pixel that show every colour of the game exactly.
inline constexpr int kFewestBitsPerPixel = 24;

// Empty when the screen shows the game's colours exactly (or its depth is
// unknown); otherwise a sentence that says what is wrong and what to do.
std::string DisplayColourProblem(Desktop& desktop);
