// SPDX-License-Identifier: MIT
// Questions the tests ask of the in-process desktop.
#pragma once

#include "platform/win_types.h"

class SimDesktop;

// The first open window that shows a stand-in game, 0 when none does.
WndHandle FindGameWindow(SimDesktop& desktop);
