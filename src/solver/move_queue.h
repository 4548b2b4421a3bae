// The moves decided in one turn, in the order they were found, at most one
// per square: the first decision about a square wins.
#pragma once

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
    const TMove* Item(std::int16_t n) const;

    std::int16_t Count = 0;
    TMove* Head = nullptr;
    TMove* Tail = nullptr;
};
