// SPDX-License-Identifier: MIT
// The coach's window ("Conseil"): the player's view over a game that a
// person plays by hand. It looks at the game kCoachLooksPerSecond times a
// second through GameCoach, on a desktop connection of its own (the
// batches' desktop belongs to their thread), and draws each new position or
// says why it cannot read the game.
#pragma once

#include <QTimer>

#include <memory>

#include "app/game_coach.h"
#include "app/player_view.h"

class Desktop;

class CoachWindow : public PlayerViewWindow {
    Q_OBJECT
public:
    CoachWindow(GameCoach::DesktopSource open, BatchEngine engine, QWidget* parent = nullptr);
    ~CoachWindow() override;

    // One look at the game now (the timer's work).
    void LookAtGame();
    // Moves the window beside the game it follows, where it covers none of
    // the game (the coach would otherwise hide what it reads); the game
    // itself stays where it is.
    void PlaceBesideGame();

private:
    GameCoach::DesktopSource open_;
    GameCoach coach_;
    QTimer timer_;
};
