// SPDX-License-Identifier: MIT
// demineur_strength --merge of --part files: the parts of one seeded run,
// checked to make that run once each, added up into its table (the same
// rows the whole run prints on one machine) and its games' outcomes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "part_file.h"

// Prints the merged table to out and, with a results path, writes each
// level's outcomes as --results does. False, with the reason in error, when
// the parts are not one whole run (one missing, twice, of another run, its
// outcomes not one per game) or the results cannot be written.
bool MergeParts(std::vector<Part> parts, const std::string& resultsPath, std::FILE* out, std::string& error);
