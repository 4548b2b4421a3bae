// SPDX-License-Identifier: MIT
#include "cli/csv_report.h"

#include <cerrno>
#include <cstring>

#include "core/codes.h"

namespace {

const char* ResultName(std::uint8_t result)
{
    if (result == MSI_WON) return "won";
    if (result == MSI_LOST) return "lost";
    return "given_up";
}

} // namespace

const char* CsvReport::Header()
{
    return "game,result,unit_propagation_moves,contradiction_moves,probability_moves,play_time_ms,level,seed,elapsed_"
           "ms";
}

CsvReport::~CsvReport()
{
    if (file_ != nullptr) std::fclose(file_);
}

bool CsvReport::Open(const std::string& path, std::string level, std::optional<std::uint64_t> seed, std::string& error)
{
    path_ = path;
    level_ = std::move(level);
    seed_ = seed ? std::to_string(*seed) : std::string();
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        error = "cannot write the results to '" + path + "': " + std::strerror(errno);
        return false;
    }
    if (std::fprintf(file_, "%s\n", Header()) < 0 || !Flush()) {
        if (failure_ == 0) failure_ = errno;
        error = "cannot write the results to '" + path + "': " + std::strerror(failure_);
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

bool CsvReport::Flush()
{
    if (std::fflush(file_) == 0 && std::ferror(file_) == 0) return true;
    if (failure_ == 0) failure_ = errno != 0 ? errno : EIO;
    return false;
}

void CsvReport::Write(const GameReport& report, std::int64_t elapsedMs)
{
    if (file_ == nullptr || failure_ != 0) return;
    errno = 0;
    const int written = std::fprintf(file_, "%lld,%s,%d,%d,%d,%lu,%s,%s,%lld\n", static_cast<long long>(report.number),
                                     ResultName(report.result), report.up, report.c, report.p,
                                     static_cast<unsigned long>(report.playTimeMs), level_.c_str(), seed_.c_str(),
                                     static_cast<long long>(elapsedMs));
    if (written < 0) {
        failure_ = errno != 0 ? errno : EIO;
        return;
    }
    if (Flush()) ++rows_;
}

bool CsvReport::Close(std::string& error)
{
    if (file_ == nullptr) return true;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failure_ == 0 && !closed) failure_ = errno != 0 ? errno : EIO;
    if (failure_ == 0) return true;
    error = "writing the results to '" + path_ + "' failed after " + std::to_string(rows_) +
            " game rows: " + std::strerror(failure_) + "; the rows before are in the file";
    return false;
}
