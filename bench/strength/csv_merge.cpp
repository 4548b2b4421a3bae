// SPDX-License-Identifier: MIT
#include "csv_merge.h"

#include <algorithm>
#include <cstdlib>
#include <locale>
#include <map>
#include <set>

#include "batch/batch_statistics.h"
#include "core/codes.h"
#include "core/log_format.h"

namespace {

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (char ch : line)
        if (ch == ',')
            fields.emplace_back();
        else
            fields.back() += ch;
    return fields;
}

bool ReadLong(const std::string& word, long& value)
{
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    return *end == '\0';
}

// The decimal separator of the user's regional settings, as demineur-batch
// takes it for its summary; '.' when they cannot be read.
char UserDecimalSeparator()
{
    try {
        return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::exception&) {
        return '.';
    }
}

} // namespace

const char* CsvHeader()
{
    return "game,result,unit_propagation_moves,contradiction_moves,probability_moves,play_time_ms,level,seed,"
           "elapsed_ms,log_number";
}

bool ReadCsvRows(const std::string& name, const std::string& text, std::vector<CsvRow>& rows, std::string& error)
{
    std::size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line == CsvHeader()) continue;
        const std::vector<std::string> f = Split(line);
        CsvRow row;
        row.where = name + ":" + std::to_string(number);
        long up = 0, c = 0, p = 0;
        if (f.size() != 10 || !ReadLong(f[0], row.game) || !ReadLong(f[2], up) || !ReadLong(f[3], c) ||
            !ReadLong(f[4], p) || !ReadLong(f[5], row.ms)) {
            error = row.where + ": a row that cannot be read: " + line.substr(0, 60);
            return false;
        }
        row.result = f[1];
        row.moves = up + c + p;
        row.level = f[6];
        row.seed = f[7];
        row.line = line;
        rows.push_back(std::move(row));
    }
    return true;
}

bool MergeCsvRows(std::vector<CsvRow> rows, long games, const std::string& csvPath, std::FILE* out, std::string& error)
{
    if (rows.empty()) {
        error = "no game in the CSV files";
        return false;
    }
    for (const auto& [key, value] : {std::pair{"level", &CsvRow::level}, std::pair{"seed", &CsvRow::seed}}) {
        std::set<std::string> values;
        for (const CsvRow& row : rows) values.insert(row.*value);
        if (values.size() != 1) {
            error = std::string("rows of several runs: ") + key;
            for (const std::string& v : values) error += " " + v;
            return false;
        }
    }
    if (rows.front().seed.empty()) {
        error = "rows without a seed: not a seeded sim run";
        return false;
    }
    std::map<long, const CsvRow*> byGame;
    for (const CsvRow& row : rows)
        if (const auto [at, inserted] = byGame.emplace(row.game, &row); !inserted) {
            error = "game " + std::to_string(row.game) + " twice: " + at->second->where + " and " + row.where;
            return false;
        }
    if (games == 0) games = byGame.rbegin()->first;
    std::vector<long> missing;
    for (long g = 1; g <= games; ++g)
        if (byGame.count(g) == 0) missing.push_back(g);
    const bool outside = byGame.begin()->first < 1 || byGame.rbegin()->first > games;
    if (!missing.empty() || outside) {
        error = "the rows are not games 1 to " + std::to_string(games) + " once each: ";
        if (missing.empty()) {
            error += "games outside";
        } else {
            error += std::to_string(missing.size()) + " missing (";
            for (std::size_t i = 0; i < std::min<std::size_t>(missing.size(), 20); ++i) {
                if (i > 0) error += ' ';
                error += std::to_string(missing[i]);
            }
            error += " ...)";
        }
        return false;
    }
    // The games in order, each numbered in the log by the games left after it.
    BatchStatistics statistics;
    for (const auto& [game, row] : byGame) {
        const std::uint8_t result = row->result == "won" ? MSI_WON : row->result == "lost" ? MSI_LOST : MSI_PLAYING;
        // The CSV keeps no cause of a game given up: its line counts it alone.
        statistics.Record(result, static_cast<std::uint32_t>(row->ms), row->moves, games - game, GiveUpCause::None);
    }
    SetLogDecimalSeparator(UserDecimalSeparator());
    for (const std::string& line : statistics.SummaryLines(games)) std::fprintf(out, "%s\n", line.c_str());
    if (csvPath.empty()) return true;
    std::FILE* csv = std::fopen(csvPath.c_str(), "w");
    if (csv == nullptr) {
        error = "cannot write " + csvPath;
        return false;
    }
    std::fprintf(csv, "%s\n", CsvHeader());
    for (const auto& [game, row] : byGame) std::fprintf(csv, "%s\n", row->line.c_str());
    if (std::fclose(csv) != 0) {
        error = "cannot write " + csvPath;
        return false;
    }
    return true;
}
