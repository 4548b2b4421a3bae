// SPDX-License-Identifier: MIT
#include "part_merge.h"

#include <algorithm>
#include <map>

#include "cli/sim_batch.h"

namespace {

// Checks that a set of parts makes up one whole run, then adds them up into its table and
// outcomes. MergeParts calls CheckParts, which holds each part against the first one through
// CheckPart and then looks for repeated and missing numbers; an empty string means no complaint.
// Only then are the parts sorted and summed level by level. Using one level index for all parts
// relies on CheckPart having demanded the same names in the same order.
std::string LevelNames(const Part& part)
{
    std::string names;
    for (const PartLevel& level : part.levels) names += (names.empty() ? "" : " ") + level.name;
    return "[" + names + "]";
}

// Why the part does not belong with the first one, or "".
std::string OtherRun(const Part& part, const Part& first)
{
    const PartRun& a = part.run;
    const PartRun& b = first.run;
    // The first field that differs names the reason; nullptr means all five agree.
    const char* key = a.games != b.games       ? "games"
                      : a.seed != b.seed       ? "seed"
                      : a.strong != b.strong   ? "strong"
                      : a.options != b.options ? "options"
                      : a.parts != b.parts     ? "parts"
                                               : nullptr;
    if (key == nullptr) return "";
    return part.where + ": a part of another run (" + key + " differs from " + first.where + ": " + "games " +
           std::to_string(a.games) + " seed " + std::to_string(a.seed) + " options '" + a.options + "' of " +
           std::to_string(a.parts) + " parts)";
}

// The first part is also checked against itself, so its own range, levels and outcomes are tested
// too.
std::string CheckPart(const Part& part, const Part& first)
{
    if (std::string other = OtherRun(part, first); !other.empty()) return other;
    std::int64_t from = 0;
    std::int64_t to = 0;
    const PartRun& r = part.run;
    // Passing this implies at least one part, so ShardRange is not called with a zero divisor.
    if (r.part < 1 || r.part > r.parts) return part.where + ": no part " + std::to_string(r.part);
    ShardRange(r.games, r.part, r.parts, from, to);
    // For 10000 games, part 2 of 4 must hold games 2501 to 5000.
    if (from != r.firstGame || to != r.lastGame)
        return part.where + ": part " + std::to_string(r.part) + " of " + std::to_string(r.parts) + " holds games " +
               std::to_string(r.firstGame) + " to " + std::to_string(r.lastGame) + ", not those of that part";
    bool sameLevels = !part.levels.empty() && part.levels.size() == first.levels.size();
    // The equal sizes tested above keep index i valid in both lists; the loop stops at the first
    // mismatch.
    for (std::size_t i = 0; sameLevels && i < part.levels.size(); ++i)
        sameLevels = part.levels[i].name == first.levels[i].name;
    if (!sameLevels) return part.where + ": levels " + LevelNames(part) + ", not " + LevelNames(first);
    for (const PartLevel& level : part.levels) {
        const std::string& o = level.outcomes;
        // Games 2501 to 5000 need 2500 letters. Play fills the string with '?' beforehand, so a
        // game that never reported is caught by the letter test.
        if (static_cast<long>(o.size()) != r.lastGame - r.firstGame + 1 ||
            o.find_first_not_of("WL") != std::string::npos)
            return part.where + ": the outcomes of " + level.name +
                   " are not one W or L per game of the part (a game not finished?)";
        // The won count and the outcomes come from separate lines, so a disagreement shows that
        // one was altered.
        const long won = static_cast<long>(std::count(o.begin(), o.end(), 'W'));
        if (won != level.counts.won)
            return part.where + ": " + level.name + " counts " + std::to_string(level.counts.won) +
                   " won games but its outcomes hold " + std::to_string(won);
    }
    return "";
}

std::string CheckParts(const std::vector<Part>& parts)
{
    if (parts.empty()) return "no part to merge";
    std::map<int, std::string> seen;
    for (const Part& part : parts) {
        if (std::string why = CheckPart(part, parts.front()); !why.empty()) return why;
        // On a repeated number emplace keeps the earlier entry, so the message can name both
        // places.
        const auto [at, inserted] = seen.emplace(part.run.part, part.where);
        if (!inserted)
            return "part " + std::to_string(part.run.part) + " of " + std::to_string(part.run.parts) +
                   " given twice: " + at->second + " and " + part.where;
    }
    const int n = parts.front().run.parts;
    std::string missing;
    int count = 0;
    // Numbers in seen are unique and within 1 to n, so no gap means exactly n parts. Counting goes
    // on past 20 but listing stops: 25 missing parts give the count 25, 20 numbers and " ...".
    for (int k = 1; k <= n; ++k)
        if (seen.count(k) == 0 && ++count <= 20) {
            missing += ' ';
            missing += std::to_string(k);
        }
    if (count == 0) return "";
    return std::to_string(count) + " of the " + std::to_string(n) + " parts missing:" + missing +
           (count > 20 ? " ..." : "");
}

} // namespace

bool MergeParts(std::vector<Part> parts, const std::string& resultsPath, std::FILE* out, std::string& error)
{
    error = CheckParts(parts);
    if (!error.empty()) return false;
    // Files may be given in any order, but the outcomes joined below must follow the order of the
    // games.
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.run.part < b.run.part; });
    const bool strong = parts.front().run.strong;
    // Opened after the checks because "w" empties an existing file; a refused merge leaves it
    // untouched.
    std::FILE* results = resultsPath.empty() ? nullptr : std::fopen(resultsPath.c_str(), "w");
    if (!resultsPath.empty() && results == nullptr) {
        error = "cannot write " + resultsPath;
        return false;
    }
    PrintTableHeader(out, strong);
    double seconds = 0;
    for (std::size_t i = 0; i < parts.front().levels.size(); ++i) {
        LevelCounts total;
        std::string outcomes;
        for (const Part& part : parts) {
            // Counts are summed before PrintRow sees them, since averaging the rates of parts
            // would not give the whole run's figures.
            total.Add(part.levels[i].counts);
            outcomes += part.levels[i].outcomes;
        }
        seconds += total.seconds;
        PrintRow(out, parts.front().levels[i].name.c_str(), total, strong);
        if (results != nullptr)
            std::fprintf(results, "%s %s\n", parts.front().levels[i].name.c_str(), outcomes.c_str());
    }
    // Buffered output may fail only when fclose flushes it; the table has already been printed by
    // then.
    if (results != nullptr && std::fclose(results) != 0) {
        error = "cannot write " + resultsPath;
        return false;
    }
    const PartRun& run = parts.front().run;
    std::fprintf(stderr,
                 "demineur_strength --merge: %zu parts of the run of %ld games per level, seed %llu (%s); %.1f s of "
                 "play summed over the parts\n",
                 parts.size(), run.games, static_cast<unsigned long long>(run.seed), run.options.c_str(), seconds);
    return true;
}
