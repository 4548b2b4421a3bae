// SPDX-License-Identifier: MIT
// The moves decided in one turn, in the order they were found, at most one
// per square: the first decision about a square wins.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>

struct TMove {
    std::uint8_t X = 0;
    std::uint8_t Y = 0;
    bool Mark = false; // true: flag as a mine (right button); false: uncover (left button)
    TMove* Next = nullptr;
};

class TMoveQueue {
public:
    TMoveQueue() = default;
    ~TMoveQueue();
    TMoveQueue(const TMoveQueue&) = delete;
    TMoveQueue& operator=(const TMoveQueue&) = delete;

    bool Add(std::uint8_t x, std::uint8_t y, bool mark);
    bool Pop(std::uint8_t& x, std::uint8_t& y, bool& mark);
    void Clear();
    const TMove* Item(std::int32_t n) const;

    // 32 bits: a turn on a 255 x 255 board can queue all 65025 squares.
    std::int32_t Count = 0;
    TMove* Head = nullptr;
    TMove* Tail = nullptr;

private:
    // The squares queued now, one bit per square at Y * 256 + X, so that the
    // duplicate test of Add does not walk the list: a turn that queues every
    // square of a large board stays linear.
    static std::size_t SquareBit(std::uint8_t x, std::uint8_t y) { return std::size_t{y} * 256 + x; }
    std::bitset<256 * 256> queued_;
};
