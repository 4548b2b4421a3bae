// SPDX-License-Identifier: MIT
// A one-line progress bar for a terminal: game i of N, games won so far,
// games per second and the time left. Redrawn at most ten times a second,
// always on the same line: it never takes the terminal's last column, so
// that the terminal never wraps it onto a new line, and it sheds its parts
// (the bar, the rate, the time left) as the terminal narrows.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// The columns of the terminal that file writes to, read again at each call
// (so a resized terminal is followed); 0 when it is no terminal.
int TerminalColumns(std::FILE* file);

class ProgressBar {
public:
    // The width in columns of the line the bar is drawn on, asked at every
    // draw; 0 or less when unknown (a default of 80 columns is used).
    using ColumnsSource = std::function<int()>;

    // By default the bar follows the width of the terminal out writes to.
    ProgressBar(std::FILE* out, std::int64_t total, ColumnsSource columns = {});
    void Update(std::int64_t finished, std::int64_t won);
    // Wipes the bar from its line, so that a log line can take it; the
    // next Update draws it again.
    void Clear();
    void Finish(); // ends the line of a bar still shown, once
    // Whether the bar was ever drawn.
    bool EverDrawn() const { return everDrawn_; }
    // The text of the bar for a line of `columns` columns (at most
    // columns - 1 characters), without the carriage return; public for
    // tests.
    static std::string Render(std::int64_t finished, std::int64_t total, std::int64_t won, double elapsedSeconds,
                              int columns = kDefaultColumns);

    static constexpr int kDefaultColumns = 80;

private:
    std::FILE* out_;
    std::int64_t total_;
    ColumnsSource columns_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
    bool drawn_ = false;
    bool everDrawn_ = false;
};
