// SPDX-License-Identifier: MIT
// demineur_strength's table: one row per level from what the level's games
// counted. A run prints it from its own counts and --merge from the sums of
// its parts' counts, through the same code, so that the merged table is the
// whole run's to the last digit.
#pragma once

#include <cstdio>
#include <map>

struct LevelCounts {
    long games = 0;
    long won = 0;
    long up = 0;
    long c = 0;
    long p = 0;
    double seconds = 0.0;
    // Strong engine: decisions by their processor time in whole
    // microseconds (the table shows them to the thousandth of a
    // millisecond), so that a million games take a few thousand entries.
    std::map<long long, long> decisionUs;

    void AddDecision(double ms);
    // Another part's counts of the same level.
    void Add(const LevelCounts& other);
};

void PrintTableHeader(std::FILE* out, bool strong);
void PrintRow(std::FILE* out, const char* level, const LevelCounts& counts, bool strong);
