// SPDX-License-Identifier: MIT
// demineur-batch --csv FILE: one row per finished game, for spreadsheets and
// plotting scripts. Each row is written whole or not at all, straight to the
// file, so a batch that stops early or is interrupted leaves every game it
// finished in the file, and a disk that fills leaves it at its last whole
// row. An existing file is only replaced once the batch is sure to play.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "batch/batch_runner.h"

class CsvReport {
public:
    // The header line, without its line end.
    static const char* Header();

    CsvReport() = default;
    CsvReport(const CsvReport&) = delete;
    CsvReport& operator=(const CsvReport&) = delete;
    ~CsvReport();

    // Opens the file for writing without changing it (a file that did not
    // exist is created, and removed again if the batch never begins); "-"
    // is standard output. runGames is the --games of the run, from which
    // each row's number in the log comes. False, with the reason in error,
    // when that fails.
    bool Open(const std::string& path, std::string level, std::optional<std::uint64_t> seed, std::int64_t runGames,
              std::string& error);
    // Empties the file and writes the header: the batch is about to play.
    // Called again, or after a failure, it does nothing.
    void Begin();
    // One row (after Begin, which it calls if need be): report.number is
    // the game's place in the whole run (1 to runGames); elapsedMs is the
    // wall-clock time since the batch started. A row that cannot be written
    // whole is cut off again and the later rows are not attempted; Close
    // reports the failure.
    void Write(const GameReport& report, std::int64_t elapsedMs);
    // Closes the file. False, with the reason in error, when a row or the
    // close itself failed.
    bool Close(std::string& error);

    std::int64_t RowsWritten() const { return rows_; }

private:
    // Writes the text whole, or cuts the file back to where it was and
    // records the failure.
    bool Append(const std::string& text);

    int fd_ = -1;
    bool ownsFd_ = false;  // false for standard output
    bool regular_ = false; // a regular file, which can be cut back
    bool created_ = false; // the file did not exist before Open
    bool begun_ = false;
    std::int64_t size_ = 0; // bytes written whole
    std::string path_;
    std::string level_;
    std::string seed_; // empty when the games have no seed of ours
    std::int64_t runGames_ = 0;
    std::int64_t rows_ = 0;
    int failure_ = 0; // errno of the first failed write
};
