// SPDX-License-Identifier: MIT
#include "app/turn_mailbox.h"

#include <utility>

void TurnMailbox::Put(PlayerTurn turn)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    newest_ = std::move(turn);
    // Raised under the same lock as the turn, so the two always match.
    ++number_;
}

std::optional<PlayerTurn> TurnMailbox::TakeNewer(std::uint64_t& seen)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (number_ == seen) return std::nullopt;
    // After three puts, a caller at 1 gets only the third and leaves with 3.
    seen = number_;
    return newest_;
}
