// SPDX-License-Identifier: MIT
// Where the batch leaves each turn for the player's view: it keeps only the
// newest, so the batch never waits for the view, and the view takes what
// came since its last look, at its own pace. Turns are made only while a
// view watches, so a batch without one pays nothing for them.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "app/player_turn.h"

class TurnMailbox {
public:
    // Whether a view watches: when not, the batch makes no turn for it.
    void SetWatched(bool watched) { watched_ = watched; }
    bool Watched() const { return watched_; }

    // From the batch's thread: replaces any turn not yet taken.
    void Put(PlayerTurn turn);
    // From the view's thread: the newest turn, when one came after the one
    // numbered seen (0: none yet); seen becomes its number.
    std::optional<PlayerTurn> TakeNewer(std::uint64_t& seen);

private:
    std::atomic<bool> watched_{false};
    std::mutex mutex_;
    PlayerTurn newest_;        // under mutex_
    std::uint64_t number_ = 0; // under mutex_: turns put so far
};
