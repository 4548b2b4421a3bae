// SPDX-License-Identifier: MIT
// demineur-batch --csv FILE: one row per finished game, for spreadsheets and
// plotting scripts. Each row is flushed as it is written, so a batch that
// stops early or is interrupted leaves every game it finished in the file.
#pragma once

#include <cstdint>
#include <cstdio>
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

    // Creates (or empties) the file and writes the header. False, with the
    // reason in error, when that fails.
    bool Open(const std::string& path, std::string level, std::optional<std::uint64_t> seed, std::string& error);
    // One row; elapsedMs is the wall-clock time since the batch started.
    // After a failed write the later rows are not attempted; Close
    // reports the failure.
    void Write(const GameReport& report, std::int64_t elapsedMs);
    // Closes the file. False, with the reason in error, when a row or the
    // close itself failed.
    bool Close(std::string& error);

    std::int64_t RowsWritten() const { return rows_; }

private:
    bool Flush();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string level_;
    std::string seed_; // empty when the games have no seed of ours
    std::int64_t rows_ = 0;
    int failure_ = 0; // errno of the first failed write
};
