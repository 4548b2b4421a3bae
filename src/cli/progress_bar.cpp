// SPDX-License-Identifier: MIT
#include "cli/progress_bar.h"

#include <algorithm>
#include <cstdio>

ProgressBar::ProgressBar(std::FILE* out, std::int64_t total)
    : out_(out), total_(total), start_(std::chrono::steady_clock::now()), lastDraw_(start_)
{
}

std::string ProgressBar::Render(std::int64_t finished, std::int64_t total, std::int64_t won, double elapsedSeconds)
{
    constexpr int kWidth = 30;
    const double share = total > 0 ? static_cast<double>(finished) / static_cast<double>(total) : 0.0;
    const int filled = std::clamp(static_cast<int>(share * kWidth), 0, kWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kWidth - filled), '.');
    const double rate = elapsedSeconds > 0.0 ? static_cast<double>(finished) / elapsedSeconds : 0.0;
    const double wonShare = finished > 0 ? 100.0 * static_cast<double>(won) / static_cast<double>(finished) : 0.0;
    char text[200];
    if (rate > 0.0) {
        const auto left = static_cast<long long>(static_cast<double>(total - finished) / rate + 0.5);
        std::snprintf(text, sizeof text, "[%s] game %lld/%lld  won %lld (%.1f%%)  %.1f games/s  %lld:%02lld left",
                      bar.c_str(), static_cast<long long>(finished), static_cast<long long>(total),
                      static_cast<long long>(won), wonShare, rate, left / 60, left % 60);
    } else {
        std::snprintf(text, sizeof text, "[%s] game %lld/%lld  won %lld (%.1f%%)", bar.c_str(),
                      static_cast<long long>(finished), static_cast<long long>(total), static_cast<long long>(won),
                      wonShare);
    }
    return text;
}

void ProgressBar::Update(std::int64_t finished, std::int64_t won)
{
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && finished < total_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    drawn_ = true;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    std::fprintf(out_, "\r%s\x1b[K", Render(finished, total_, won, elapsed).c_str());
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
    if (!drawn_) return;
    std::fputc('\n', out_);
    std::fflush(out_);
    drawn_ = false;
}
