// SPDX-License-Identifier: MIT
// demineur_strength --merge of demineur-batch --csv files: the rows of the
// parts of one seeded sim run (--shard or --jobs), checked to be its games
// once each, and the summary the whole run prints, counted by the batch's
// own statistics from the rows in the order of the games.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct CsvRow {
    std::string where; // file:line
    long game = 0;
    std::string result;
    long moves = 0;
    long ms = 0;
    std::string level;
    std::string seed;
    std::string line;
};

// The header of demineur-batch's CSV files.
const char* CsvHeader();

// The rows in a file's text (the header lines skipped), added to rows;
// false, with the reason in error, when a row cannot be read.
bool ReadCsvRows(const std::string& name, const std::string& text, std::vector<CsvRow>& rows, std::string& error);

// Prints the summary of games 1 to `games` (0: the highest game number) to
// out and, with a CSV path, writes the whole run's rows in order. False,
// with the reason in error, when the rows are not those games once each of
// one seeded run, or the file cannot be written.
bool MergeCsvRows(std::vector<CsvRow> rows, long games, const std::string& csvPath, std::FILE* out, std::string& error);
