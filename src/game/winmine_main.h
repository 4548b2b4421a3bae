// SPDX-License-Identifier: MIT
// The start shared by the fronts of the stand-in game: the command line,
// --help, and the seed of the first game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/winmine_options.h"

// Parses args (the arguments after the program name). A bad command line
// prints the reason in one line on standard error and answers 2; --help
// prints the usage and --version the program's name and version, and both
// answer 0; otherwise answers what run answers, called
// with the options and the first game's seed (--seed, else a fresh one).
int RunWinmine(const std::string& programName, const std::string& version, const std::vector<std::string>& args,
               const std::function<int(const WinmineOptions& options, std::uint64_t seed)>& run);
