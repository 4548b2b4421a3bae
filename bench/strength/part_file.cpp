// SPDX-License-Identifier: MIT
#include "part_file.h"

#include <cstdlib>
#include <map>
#include <sstream>

// Turns what one part of a seeded run counted into lines of text, and reads such text back into
// Part records. A writer must call the header, then one WritePartLevel per level, then
// WritePartEnd, since the reader takes a part to run from its "part" line to its "end" line.
// ReadParts cuts the text into lines and words and hands those inside a part to ReadLine, which
// picks the field by the first word. Whether the numbers agree with each other is not checked here
// but in MergeParts.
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

void WritePartLevel(std::FILE* out, const PartLevel& level, bool strong)
{
    const LevelCounts& t = level.counts;
    // The number of games is not written: ReadLine takes it from the length of the outcomes line.
    std::fprintf(out, "level %s won %ld up %ld c %ld p %ld seconds %.6f\n", level.name.c_str(), t.won, t.up, t.c, t.p,
                 t.seconds);
    std::fprintf(out, "outcomes %s\n", level.outcomes.c_str());
    // A strong level without timed decisions still gets a bare "decisions" line, which ReadLine
    // accepts.
    if (!strong) return;
    std::fprintf(out, "decisions");
    for (const auto& [us, n] : t.decisionUs) std::fprintf(out, " %lld:%ld", us, n);
    std::fprintf(out, "\n");
}

void WritePartEnd(std::FILE* out)
{
    std::fprintf(out, "end\n");
}

namespace {

// A whole number from a word; false when the word is not one.
template <typename Number>
bool ReadNumber(const std::string& word, Number& value)
{
    // strtoll would read an empty word as 0 without an error. Fields yields "" for a key that is
    // absent, so this test is what rejects a missing field.
    if (word.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old value would reject a good
    // number.
    errno = 0;
    const long long v = std::strtoll(word.c_str(), &end, 10);
    if (*end != '\0' || errno != 0) return false;
    value = static_cast<Number>(v);
    return true;
}

// "key value key value ..." from the words after the first `skip`.
std::map<std::string, std::string> Fields(const std::vector<std::string>& words, std::size_t skip)
{
    std::map<std::string, std::string> fields;
    // A last key without a value is dropped and then fails as missing; a repeated key keeps its
    // last value.
    for (std::size_t i = skip; i + 1 < words.size(); i += 2) fields[words[i]] = words[i + 1];
    return fields;
}

// One line of a part into it; false with the reason when it cannot be read.
bool ReadLine(const std::vector<std::string>& words, const std::string& line, Part& part, std::string& why)
{
    const std::string& key = words[0];
    bool ok = true;
    if (key == "run") {
        auto f = Fields(words, 1);
        ok = ReadNumber(f["games"], part.run.games) && ReadNumber(f["seed"], part.run.seed) &&
             (f["strong"] == "0" || f["strong"] == "1");
        part.run.strong = f["strong"] == "1";
    } else if (key == "options") {
        // "options " is 8 characters. The rest comes from the raw line, not the words, so that
        // runs of spaces survive for the comparison between parts.
        part.run.options = line.size() > 8 ? line.substr(8) : "";
    } else if (key == "shard") {
        auto f = Fields(words, 3);
        // The size test must come before words[1] and words[2] are read.
        ok = words.size() >= 3 && ReadNumber(words[1], part.run.part) && ReadNumber(words[2], part.run.parts) &&
             ReadNumber(f["first"], part.run.firstGame) && ReadNumber(f["last"], part.run.lastGame);
    } else if (key == "level") {
        auto f = Fields(words, 2);
        PartLevel level;
        level.name = words.size() > 1 ? words[1] : "";
        LevelCounts& t = level.counts;
        char* end = nullptr;
        // end points into the string held by the map; the lookups below may add keys, but map
        // nodes do not move.
        t.seconds = std::strtod(f["seconds"].c_str(), &end);
        ok = !level.name.empty() && ReadNumber(f["won"], t.won) && ReadNumber(f["up"], t.up) &&
             ReadNumber(f["c"], t.c) && ReadNumber(f["p"], t.p) && !f["seconds"].empty() && *end == '\0';
        part.levels.push_back(std::move(level));
    } else if (key == "outcomes" || key == "decisions") {
        if (part.levels.empty()) {
            why = key + " before any level";
            return false;
        }
        PartLevel& level = part.levels.back();
        if (key == "outcomes") {
            level.outcomes = words.size() > 1 ? words[1] : "";
            // "WLLW" gives 4 games.
            level.counts.games = static_cast<long>(level.outcomes.size());
        }
        // "21:1034" adds 1034 decisions to the 21 microsecond entry; the loop stops at the first
        // bad pair.
        for (std::size_t i = 1; key == "decisions" && i < words.size() && ok; ++i) {
            const std::size_t colon = words[i].find(':');
            long long us = 0;
            long count = 0;
            ok = colon != std::string::npos && ReadNumber(words[i].substr(0, colon), us) &&
                 ReadNumber(words[i].substr(colon + 1), count);
            level.counts.decisionUs[us] += count;
        }
    } else {
        why = "an unknown line";
        return false;
    }
    if (!ok) why = "a line that cannot be read";
    return ok;
}

} // namespace

bool ReadParts(const std::string& name, const std::string& text, std::vector<Part>& parts, std::string& error)
{
    bool inPart = false;
    Part part;
    std::size_t start = 0;
    // An empty text succeeds with no parts added; CheckParts refuses an empty list later.
    for (int number = 1; start < text.size(); ++number) {
        const std::size_t newline = text.find('\n', start);
        const std::string where = name + ":" + std::to_string(number);
        // Every written line ends in a newline, so a rest without one was truncated.
        if (newline == std::string::npos) {
            error = where + ": the file ends inside a line (a part cut short)";
            return false;
        }
        const std::string line = text.substr(start, newline - start);
        start = newline + 1;
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) continue;
        if (words[0] == "part") {
            if (inPart) {
                error = where + ": a part begins before the one above ended (a part cut short)";
                return false;
            }
            if (words.size() != 3 || words[1] != "demineur_strength" || words[2] != "1") {
                error = where + ": not a part file this program reads: " + line;
                return false;
            }
            // Starts from defaults, as the previous part was moved from and must not leak into
            // this one.
            part = Part{};
            part.where = where;
            inPart = true;
            continue;
        }
        if (!inPart) {
            error = where + ": a line outside any part: " + line.substr(0, 60);
            return false;
        }
        if (words[0] == "end") {
            // Only a part that reached its end line is handed over; those before a later error
            // stay in parts although the call fails.
            parts.push_back(std::move(part));
            inPart = false;
            continue;
        }
        std::string why;
        if (!ReadLine(words, line, part, why)) {
            error = where + ": " + why + ": " + line.substr(0, 60);
            return false;
        }
    }
    // Catches a file cut exactly between two lines, which the newline test cannot see.
    if (inPart) {
        error = part.where + ": the part has no end line (cut short)";
        return false;
    }
    return true;
}
