// SPDX-License-Identifier: MIT
#include "cli/progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <io.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

// Keeps a progress line current on a terminal. Update limits how often it draws, asks the column
// source for the width and writes the text that Render lays out from plain numbers. Clear and
// Finish act only while a line is shown, which drawn_ records. A failed width query answers 0, and
// Render then falls back to its default width.
int TerminalColumns(std::FILE* file)
{
#ifdef _WIN32
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(handle, &info)) return 0;
    // Right is the last visible column itself, hence the 1: columns 0 to 79 make 80.
    return info.srWindow.Right - info.srWindow.Left + 1;
#else
    struct winsize size {};
    if (ioctl(fileno(file), TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
#endif
}

ProgressBar::ProgressBar(std::FILE* out, std::int64_t total, ColumnsSource columns)
    : out_(out), total_(total), columns_(std::move(columns)), start_(std::chrono::steady_clock::now()),
      lastDraw_(start_)
{
    // Captures the file by value and not the bar, so the function does not depend on the bar's
    // address.
    if (!columns_) columns_ = [out] { return TerminalColumns(out); };
}

namespace {

std::string Printed(const char* format, auto... values)
{
    // snprintf cuts longer text to 95 characters and still ends it with a null.
    char text[96];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string Joined(const std::vector<std::string>& parts)
{
    std::string line;
    for (const std::string& part : parts) {
        // Skipping empty parts avoids a double gap while the rate and time left are unknown.
        if (part.empty()) continue;
        if (!line.empty()) line += "  ";
        line += part;
    }
    return line;
}

} // namespace

std::string ProgressBar::Render(std::int64_t finished, std::int64_t total, std::int64_t won, double elapsedSeconds,
                                int columns)
{
    if (columns <= 0) columns = kDefaultColumns;
    // The last column stays free: a line that fills it makes some terminals
    // wrap at once, and every redraw would then leave a line behind.
    const auto room = static_cast<std::size_t>(columns - 1);
    constexpr int kBarWidth = 30;
    constexpr int kNarrowestBar = 10;

    const double rate = elapsedSeconds > 0.0 ? static_cast<double>(finished) / elapsedSeconds : 0.0;
    const double wonShare = finished > 0 ? 100.0 * static_cast<double>(won) / static_cast<double>(finished) : 0.0;
    const std::string count =
        Printed("game %lld/%lld", static_cast<long long>(finished), static_cast<long long>(total));
    const std::string wonText = Printed("won %lld (%.1f%%)", static_cast<long long>(won), wonShare);
    std::string rateText;
    std::string leftText;
    if (rate > 0.0) {
        // Adding 0.5 rounds to the nearest second. With 10 of 100 games done in 20 s the rate is
        // 0.5, so 90 games need 180 s, shown as "3:00 left". Minutes are not carried into hours.
        const auto left = static_cast<long long>(static_cast<double>(total - finished) / rate + 0.5);
        rateText = Printed("%.1f games/s", rate);
        leftText = Printed("%lld:%02lld left", left / 60, left % 60);
    }

    // The whole line with the widest bar that fits, from 30 down to 10.
    const std::string text = Joined({count, wonText, rateText, leftText});
    // The 3 counts both brackets and the space. At 80 columns, room is 79, so a text of 50 gets a
    // bar of 26.
    if (text.size() + 3 + kNarrowestBar <= room) {
        const int width = std::min<int>(kBarWidth, static_cast<int>(room - text.size() - 3));
        const double share = total > 0 ? static_cast<double>(finished) / static_cast<double>(total) : 0.0;
        const int filled = std::clamp(static_cast<int>(share * width), 0, width);
        std::string line = "[";
        line.append(static_cast<std::size_t>(filled), '#');
        line.append(static_cast<std::size_t>(width - filled), '.');
        return line + "] " + text;
    }
    // Then fewer parts: the rate goes first, the time left next, then the
    // games won; the count is cut at last.
    for (const std::string& line : {text, Joined({count, wonText, leftText}), Joined({count, wonText}), count})
        if (line.size() <= room) return line;
    return count.substr(0, room);
}

void ProgressBar::Update(std::int64_t finished, std::int64_t won)
{
    const auto now = std::chrono::steady_clock::now();
    // The first draw, a redraw after Clear and the final game skip the 100 ms wait.
    if (drawn_ && finished < total_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    drawn_ = true;
    everDrawn_ = true;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // The erase code after the text removes what a longer earlier line left behind.
    std::fprintf(out_, "\r%s\x1b[K", Render(finished, total_, won, elapsed, columns_()).c_str());
    std::fflush(out_);
}

void ProgressBar::Clear()
{
    if (!drawn_) return;
    std::fputs("\r\x1b[K", out_);
    std::fflush(out_);
    drawn_ = false;
}

void ProgressBar::Finish()
{
    // After Clear there is no line to end, so no blank one is printed.
    if (!drawn_) return;
    std::fputc('\n', out_);
    std::fflush(out_);
    drawn_ = false;
}
