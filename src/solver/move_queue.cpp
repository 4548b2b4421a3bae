// SPDX-License-Identifier: MIT
#include "solver/move_queue.h"

TMoveQueue::~TMoveQueue()
{
    Clear();
}

bool TMoveQueue::Add(std::uint8_t x, std::uint8_t y, bool mark)
{
    // The first decision about a square stands, whatever a later one asks.
    if (queued_.test(SquareBit(x, y))) return false;

    TMove* added = new TMove{x, y, mark, nullptr};
    if (Tail == nullptr)
        Head = added;
    else
        Tail->Next = added;
    Tail = added;
    queued_.set(SquareBit(x, y));
    ++Count;
    return true;
}

bool TMoveQueue::Pop(std::uint8_t& x, std::uint8_t& y, bool& mark)
{
    if (Head == nullptr) return false;
    TMove* first = Head;
    x = first->X;
    y = first->Y;
    mark = first->Mark;
    Head = first->Next;
    if (Head == nullptr) Tail = nullptr;
    queued_.reset(SquareBit(first->X, first->Y));
    delete first;
    --Count;
    return true;
}

void TMoveQueue::Clear()
{
    while (Head != nullptr) {
        TMove* next = Head->Next;
        queued_.reset(SquareBit(Head->X, Head->Y));
        delete Head;
        Head = next;
    }
    Tail = nullptr;
    Count = 0;
}

const TMove* TMoveQueue::Item(std::int32_t n) const
{
    // A position of 0 or below is the head; one past the end is none.
    const TMove* move = Head;
    for (std::int32_t step = 0; step < n && move != nullptr; ++step) move = move->Next;
    return move;
}
