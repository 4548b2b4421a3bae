// SPDX-License-Identifier: MIT
// The window's log as the person reads it, free of any toolkit: what each
// batch played, the player's reasoning turn by turn, and each batch's
// summary. A window left to play batch after batch would otherwise hold
// every line ever written (some 260 a game at expert), and grow without
// end.
//
// Two kinds of lines: those of play (the solver's trace, the runner's news
// during the games) and those kept (the line that begins a batch, the line
// of its end, its summary). Every kept line stays; of the play lines only
// the newest stay, at most maxPlayLines. Past that, the oldest are let go a
// tenth of the bound at a time, so that a window that mirrors the log
// copies it again once per that many lines rather than at every line. Where
// a batch lost lines, one line right after its first says how many.
//
// A kept line wider than the window's box is wrapped at its blanks, so that
// a summary reads without the scroll bar; a line of play keeps its one row
// (a board read row by row makes sense only whole).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

enum class LogLineKind {
    Play, // may be let go, oldest first
    Kept, // the batch's first line, its end and its summary
};

// Whether a row of text (Windows-1252 bytes) shows whole in the log's box.
using LogRowFits = std::function<bool(const std::string& row)>;

class BatchLog {
public:
    static constexpr std::size_t kMaxPlayLines = 100000;

    explicit BatchLog(std::size_t maxPlayLines = kMaxPlayLines);

    // The first line of a new batch (kept): the lines let go from here on
    // are told right after it.
    void BeginBatch(const std::string& line, const LogRowFits& fits);
    // A line of the batch (Windows-1252 bytes; may be empty).
    void Add(const std::string& line, LogLineKind kind, const LogRowFits& fits);

    // The rows as shown, oldest first.
    std::size_t Size() const { return rows_.size(); }
    const std::string& Row(std::size_t index) const { return rows_[index].text; }
    std::size_t PlayRows() const { return playRows_; }
    // The bytes of text held, every row's.
    std::size_t TextBytes() const { return textBytes_; }
    // How many play lines were let go since the log began.
    std::int64_t LetGo() const { return letGo_; }
    // Counts the times older lines were let go: a window that shows the log
    // shows it whole again when it changed.
    std::int64_t Trims() const { return trims_; }

private:
    enum class RowKind { Play, Kept, Head, Note };
    struct Entry {
        std::string text;
        RowKind kind;
        std::int64_t letGo = 0; // a note: the lines of its batch let go
    };
    void Push(std::string text, RowKind kind);
    void LetOldestGo();

    std::size_t maxPlayLines_;
    std::deque<Entry> rows_;
    std::size_t playRows_ = 0;
    std::size_t textBytes_ = 0;
    std::int64_t letGo_ = 0;
    std::int64_t trims_ = 0;
};

// The line that says how many lines of a batch were let go.
std::string LetGoLine(std::int64_t lines);

// The line split at its blanks into rows that fit, each after the first
// indented; a word wider than the box stays whole on its row.
std::vector<std::string> WrapLogLine(const std::string& line, const LogRowFits& fits);
