// SPDX-License-Identifier: MIT
// The command line of demineur-batch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/command_line.h"
#include "core/command_line_values.h"

struct BatchOptions {
    enum class DesktopKind { Real, Sim };
    int levelIndex = 0; // 0 beginner, 1 intermediate, 2 expert
    std::int32_t games = 100;
    bool trace = false;
    DesktopKind desktop = DesktopKind::Real;
    std::optional<std::uint64_t> seed;
    bool help = false;
    // Which engine decides the turns: the three strategies, or the strong engine.
    enum class Engine { Classic, Strong };
    Engine engine = Engine::Classic;
    // The strong engine's think mode (0 and 0: off): milliseconds per guess,
    // layouts played out per guess.
    int thinkMs = 0;
    int thinkPlayouts = 0;
    // Sim only: threads of the batch, and the part of a seeded run to play
    // (shard K of N). Either gives every game seeds of its own.
    std::optional<int> jobs;
    std::optional<std::pair<int, int>> shard;
    bool version = false;
    std::string csvPath; // --csv: one row per finished game; empty when not asked, "-" standard output
};

struct ParsedOptions {
    BatchOptions options;
    std::string error; // empty when the command line is valid
};

ParsedOptions ParseBatchOptions(const std::vector<std::string>& args);
// The text of --help, as true for the given system (by default the one
// this program was built for).
std::string BatchUsage(HelpSystem system = kThisHelpSystem);
