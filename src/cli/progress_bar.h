// SPDX-License-Identifier: MIT
// A one-line progress bar for a terminal: game i of N, games won so far,
// games per second and the time left. Redrawn at most ten times a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class ProgressBar {
public:
    ProgressBar(std::FILE* out, std::int64_t total);
    void Update(std::int64_t finished, std::int64_t won);
    // Wipes the bar from its line, so that a log line can take it; the
    // next Update draws it again.
    void Clear();
    void Finish(); // ends the line of a bar still shown, once
    // The text of the bar, without the carriage return; public for tests.
    static std::string Render(std::int64_t finished, std::int64_t total, std::int64_t won, double elapsedSeconds);

private:
    std::FILE* out_;
    std::int64_t total_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
    bool drawn_ = false;
};
