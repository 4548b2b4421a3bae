// SPDX-License-Identifier: MIT
// The one bounded wait of the tests: polls a condition until it holds or a
// bound passes. Reaching the bound fails the caller's expectation; it is
// never the measure of anything.
#pragma once

#include <chrono>
#include <functional>

// Generous for another process on a busy machine.
inline constexpr std::chrono::milliseconds kPatience{10'000};

// True as soon as done() answers true, false when it still answers false
// after `bound` (it is asked once more at the end).
bool WaitUntil(std::chrono::milliseconds bound, const std::function<bool()>& done,
               std::chrono::milliseconds poll = std::chrono::milliseconds(10));
