// SPDX-License-Identifier: MIT
#include "part_file.h"

#include <cmath>
#include <map>

void WritePartHeader(std::FILE* out, const PartRun& run)
{
    // One line each: a line break inside an argument would end the line early.
    std::string options = run.options;
    for (char& ch : options)
        if (ch == '\n' || ch == '\r') ch = ' ';
    std::fprintf(out, "part demineur_strength 1\n");
    std::fprintf(out, "run games %ld seed %llu strong %d\n", run.games, static_cast<unsigned long long>(run.seed),
                 run.strong ? 1 : 0);
    std::fprintf(out, "options %s\n", options.c_str());
    std::fprintf(out, "shard %d %d first %ld last %ld\n", run.part, run.parts, run.firstGame, run.lastGame);
}

void WritePartLevel(std::FILE* out, const PartLevel& level)
{
    std::fprintf(out, "level %s won %ld up %ld c %ld p %ld seconds %.6f\n", level.name, level.won, level.up, level.c,
                 level.p, level.seconds);
    std::fprintf(out, "outcomes %s\n", level.outcomes != nullptr ? level.outcomes->c_str() : "");
    if (level.decisionMs == nullptr) return;
    // Whole microseconds: the table prints the median and the 99th
    // percentile to the thousandth of a millisecond, so the merged run's
    // quantiles read as exactly as one machine's.
    std::map<long long, long> counts;
    for (const double ms : *level.decisionMs) ++counts[std::llround(ms * 1000.0)];
    std::fprintf(out, "decisions");
    for (const auto& [us, n] : counts) std::fprintf(out, " %lld:%ld", us, n);
    std::fprintf(out, "\n");
}

void WritePartEnd(std::FILE* out)
{
    std::fprintf(out, "end\n");
}
