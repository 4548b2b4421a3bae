// SPDX-License-Identifier: MIT
// demineur-batch's exit status for every way a batch ends.
#include <gtest/gtest.h>

#include "cli/exit_status.h"

namespace {

struct EndCase {
    const char* name;
    BatchEnd end;
    int status;
};

TEST(ExitStatus, EachEndOfABatchHasItsStatus)
{
    const EndCase cases[] = {
        {"every game played", BatchEnd::Played, 0},
        // A signal's own status (130, 143) is main's; a stop for a lost
        // output fails on the output.
        {"stopped on request", BatchEnd::Stopped, 0},
        {"another batch plays on the display", BatchEnd::AnotherPlayer, 1},
        {"the display went away", BatchEnd::DisplayGone, 1},
        {"no game window", BatchEnd::NoGameWindow, 1},
        {"the game window went away", BatchEnd::GameWindowLost, 1},
        {"no new game", BatchEnd::NewGameRefused, 1},
        {"the level could not be chosen again", BatchEnd::LevelNotKept, 1},
        {"games given up in a row", BatchEnd::GaveUp, 1},
        // A game that came back still on: the batch did not play what was
        // asked, and the summary is of fewer games.
        {"a game still in progress", BatchEnd::Inconsistency, 1},
    };
    for (const EndCase& c : cases) EXPECT_EQ(ExitStatus(c.end), c.status) << c.name;
}

} // namespace
