// SPDX-License-Identifier: MIT
// demineur_strength --part FILE: what one part of a seeded run counted, as
// text that demineur_strength --merge adds up with the other parts into the
// figures of the whole run. Counts only, never rates: a rate is computed
// once, from the sums, so that the merged figures are those of the whole
// run played on one machine to the last digit.
//
//   part demineur_strength 1
//   run games 10000 seed 9001 strong 1
//   options --engine strong --levels expert
//   shard 2 4 first 2501 last 5000
//   level expert won 1001 up 40310 c 9921 p 3305 seconds 19.283
//   outcomes WLLW...              (one letter per game of the part, in order)
//   decisions 21:1034 22:998 ...  (strong engine: microseconds:count)
//   end
//
// "options" holds the arguments that choose the games and the engine (all
// but --shard, --part, --jobs and --results), so that parts of different
// runs are not merged; "end" tells a whole file from a cut one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "strength_table.h"

struct PartRun {
    long games = 0; // of the whole run
    std::uint64_t seed = 0;
    bool strong = false;
    std::string options;
    int part = 1; // shard K of N
    int parts = 1;
    long firstGame = 1; // the part's games in the run, 1-based, inclusive
    long lastGame = 0;
};

struct PartLevel {
    std::string name;
    std::string outcomes; // W or L per game of the part
    LevelCounts counts;   // decisions: strong engine only
};

// A part as read back: where it begins (file:line), its run and levels.
struct Part {
    std::string where;
    PartRun run;
    std::vector<PartLevel> levels;
};

void WritePartHeader(std::FILE* out, const PartRun& run);
void WritePartLevel(std::FILE* out, const PartLevel& level, bool strong);
void WritePartEnd(std::FILE* out);

// The parts in a file's text (one after another), added to parts; false,
// with the reason in error, when a line cannot be read or a part is cut short.
bool ReadParts(const std::string& name, const std::string& text, std::vector<Part>& parts, std::string& error);
