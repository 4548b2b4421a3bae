// SPDX-License-Identifier: MIT
// The desktop demineur-batch plays on: the real one of this system (X11 on
// Linux, Win32 on Windows) or the in-process sim desktop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cli/options.h"
#include "platform/desktop.h"

struct ChosenDesktop {
    std::unique_ptr<Desktop> desktop; // null when it cannot be had
    std::string error;                // why, when desktop is null
};

// For sim, seed gives the mines of every game (one generator for the session).
ChosenDesktop ChooseDesktop(BatchOptions::DesktopKind kind, std::uint64_t seed);
