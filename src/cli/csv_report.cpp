// SPDX-License-Identifier: MIT
#include "cli/csv_report.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/codes.h"

#ifdef _WIN32
#include <io.h>
namespace {
int OpenFile(const char* path, int flags)
{
    return _open(path, flags | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long long WriteSome(int fd, const char* data, std::size_t size)
{
    return _write(fd, data, static_cast<unsigned>(size));
}
bool Truncate(int fd, std::int64_t size)
{
    return _chsize_s(fd, size) == 0;
}
bool SeekEnd(int fd)
{
    return _lseeki64(fd, 0, SEEK_END) >= 0;
}
int CloseFile(int fd)
{
    return _close(fd);
}
int RemoveFile(const char* path)
{
    return _unlink(path);
}
constexpr int kStandardOutput = 1;
} // namespace
#else
#include <unistd.h>
namespace {
int OpenFile(const char* path, int flags)
{
    return open(path, flags | O_CLOEXEC, 0666);
}
long long WriteSome(int fd, const char* data, std::size_t size)
{
    return write(fd, data, size);
}
bool Truncate(int fd, std::int64_t size)
{
    return ftruncate(fd, static_cast<off_t>(size)) == 0;
}
bool SeekEnd(int fd)
{
    return lseek(fd, 0, SEEK_END) >= 0;
}
int CloseFile(int fd)
{
    return close(fd);
}
int RemoveFile(const char* path)
{
    return unlink(path);
}
constexpr int kStandardOutput = STDOUT_FILENO;
} // namespace
#endif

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
    // log_number is the number the log gives the game ("Fastest game
    // (33)"): the log counts a run's games down from N - 1 to 0, the game
    // column up from 1 to N. It comes last, so that readers of the columns
    // before it by place are not disturbed.
    return "game,result,unit_propagation_moves,contradiction_moves,probability_moves,play_time_ms,level,seed,elapsed_"
           "ms,log_number";
}

CsvReport::~CsvReport()
{
    std::string ignored;
    Close(ignored);
}

bool CsvReport::Open(const std::string& path, std::string level, std::optional<std::uint64_t> seed,
                     std::int64_t runGames, std::string& error)
{
    path_ = path;
    runGames_ = runGames;
    level_ = std::move(level);
    seed_ = seed ? std::to_string(*seed) : std::string();
    if (path == "-") {
        fd_ = kStandardOutput;
        ownsFd_ = false;
        return true;
    }
    // Not emptied here: a run that plays nothing leaves an existing file
    // as it was.
    fd_ = OpenFile(path.c_str(), O_WRONLY | O_CREAT | O_EXCL);
    created_ = fd_ >= 0;
    if (fd_ < 0 && errno == EEXIST) fd_ = OpenFile(path.c_str(), O_WRONLY);
    if (fd_ < 0) {
        error = "cannot write the results to '" + path + "': " + std::strerror(errno);
        return false;
    }
    ownsFd_ = true;
    // A device or a pipe has nothing to keep: the header goes at once, so
    // that one that cannot take it (/dev/full) costs no games.
    struct stat info {};
    regular_ = fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    if (!regular_) {
        Begin();
        if (failure_ != 0) {
            error = "cannot write the results to '" + path + "': " + std::strerror(failure_);
            CloseFile(fd_);
            fd_ = -1;
            return false;
        }
    }
    return true;
}

bool CsvReport::Append(const std::string& text)
{
    if (fd_ < 0 || failure_ != 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const long long n = WriteSome(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure_ = n < 0 && errno != 0 ? errno : ENOSPC;
            // The part of the row that was written is taken back, so the
            // file ends with its last whole row.
            if (regular_ && done > 0 && Truncate(fd_, size_)) SeekEnd(fd_);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    size_ += static_cast<std::int64_t>(text.size());
    return true;
}

void CsvReport::Begin()
{
    if (begun_ || fd_ < 0) return;
    begun_ = true;
    if (regular_ && !Truncate(fd_, 0)) {
        failure_ = errno != 0 ? errno : EIO;
        return;
    }
    Append(std::string(Header()) + "\n");
}

void CsvReport::Write(const GameReport& report, std::int64_t elapsedMs)
{
    Begin();
    char row[256];
    const int length =
        std::snprintf(row, sizeof row, "%lld,%s,%d,%d,%d,%lu,%s,%s,%lld,%lld\n", static_cast<long long>(report.number),
                      ResultName(report.result), report.up, report.c, report.p,
                      static_cast<unsigned long>(report.playTimeMs), level_.c_str(), seed_.c_str(),
                      static_cast<long long>(elapsedMs), static_cast<long long>(runGames_ - report.number));
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof row) {
        if (failure_ == 0) failure_ = EOVERFLOW;
        return;
    }
    if (Append(std::string(row, static_cast<std::size_t>(length)))) ++rows_;
}

bool CsvReport::Close(std::string& error)
{
    if (fd_ < 0) return true;
    bool closed = true;
    if (ownsFd_) closed = CloseFile(fd_) == 0;
    fd_ = -1;
    // A file made by this run for a batch that never began goes again.
    if (created_ && !begun_) RemoveFile(path_.c_str());
    if (failure_ == 0 && !closed) failure_ = errno != 0 ? errno : EIO;
    if (failure_ == 0) return true;
    error = "writing the results to '" + path_ + "' failed after " + std::to_string(rows_) +
            " game rows: " + std::strerror(failure_) + "; the rows before are in the file";
    return false;
}
