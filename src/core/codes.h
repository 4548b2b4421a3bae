// SPDX-License-Identifier: MIT
// Byte codes shared by every layer: square symbols, operation results, game
// states and the solver's decision kinds.
#pragma once

#include <cstdint>

// Square symbols: 0 to 8 are uncovered squares with that many mines around.
inline constexpr std::uint8_t MSI_BLANK = 32;  // covered square (' ')
inline constexpr std::uint8_t MSI_FLAG = 33;   // flagged square ('!')
inline constexpr std::uint8_t MSI_MINE = 42;   // mine shown ('*')
inline constexpr std::uint8_t MSI_ERROR = 127; // unreadable square, or a failure

// Results of interactor operations.
inline constexpr std::uint8_t MSI_OK = 1;

// Game states read from the face.
inline constexpr std::uint8_t MSI_WON = 1;
inline constexpr std::uint8_t MSI_LOST = 2;
inline constexpr std::uint8_t MSI_PLAYING = 3;

// The solver's answers.
inline constexpr std::uint8_t AI_ERROR = 69; // 'E': a place outside the board, or a failure
inline constexpr std::uint8_t AI_UNIT_PROPAGATION = 1;
inline constexpr std::uint8_t AI_CONTRADICTION = 2;
inline constexpr std::uint8_t AI_PROBABILITY = 3;
