// SPDX-License-Identifier: MIT
// The coach ("Conseil"), free of any toolkit: it follows a game that a
// person plays by hand. Each look reads the game quietly
// (interactor/quiet_reading.h: nothing is sent to the game, it is never
// moved, raised, restored or focused); when the board changed, the engine
// chosen decides on it as it would in a batch, and the turn (its chances,
// proved squares and the move it would make) goes to the view. When the
// game cannot be read, a plain sentence says why.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/batch_presenter.h"
#include "app/player_turn.h"
#include "interactor/quiet_reading.h"

class Desktop;
class StrongEngine;

class GameCoach {
public:
    // Opens a desktop connection of the coach's own (not the batches'),
    // used on the coach's thread only; null when none can be opened.
    using DesktopSource = std::function<std::unique_ptr<Desktop>()>;

    // A connection's picture of a window is renewed by the window system's
    // reports of its changes, and with no input sent on that connection a
    // report is sometimes not taken (seen on X11: a person's click shown by
    // a new connection and not by the old one). A missed report would keep
    // the coach on an old board; so it opens a new connection every
    // kLooksPerConnection looks, which bounds how long an old board lasts.
    static constexpr int kLooksPerConnection = 10;

    GameCoach(DesktopSource open, BatchEngine engine);
    ~GameCoach();
    GameCoach(const GameCoach&) = delete;
    GameCoach& operator=(const GameCoach&) = delete;

    struct Look {
        enum class Kind {
            Unchanged,  // the game shows what the last look saw
            Turn,       // a new position: turn
            Unreadable, // the game cannot be read: status (UTF-8)
        } kind = Kind::Unchanged;
        PlayerTurn turn;
        std::string status;
    };
    // One look at the game.
    Look Poll();
    // The game's window of the last look, 0 when none was found.
    WndHandle GameWindow() const { return window_; }
    // The sentence for a reading that holds no board to show (UTF-8); empty
    // for one that does.
    static std::string StatusOf(const QuietReading& reading);

private:
    PlayerTurn Advise(const QuietReading& reading);

    DesktopSource open_;
    std::unique_ptr<Desktop> desktop_;
    int looksOnConnection_ = 0;
    BatchEngine engine_;
    std::shared_ptr<StrongEngine> strong_;
    WndHandle window_ = 0;
    QuietReading last_;
    bool seenAny_ = false;
};
