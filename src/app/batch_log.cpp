// SPDX-License-Identifier: MIT
#include "app/batch_log.h"

#include <utility>

#include "core/log_format.h"

namespace {

constexpr char kContinuation[] = "    ";

} // namespace

BatchLog::BatchLog(std::size_t maxPlayLines) : maxPlayLines_(maxPlayLines < 1 ? 1 : maxPlayLines) {}

// Only the first row becomes a Head, the mark by which LetOldestGo tells one batch from the next;
// rows wrapped from the same line are plain Kept ones, or the batch would seem to begin again.
void BatchLog::BeginBatch(const std::string& line, const LogRowFits& fits)
{
    bool first = true;
    for (std::string& row : WrapLogLine(line, fits)) {
        Push(std::move(row), first ? RowKind::Head : RowKind::Kept);
        first = false;
    }
}

void BatchLog::Add(const std::string& line, LogLineKind kind, const LogRowFits& fits)
{
    if (kind == LogLineKind::Kept) {
        for (std::string& row : WrapLogLine(line, fits)) Push(std::move(row), RowKind::Kept);
        return;
    }
    Push(line, RowKind::Play);
    // Only play lines count towards the bound, so a kept line never sets off a trim.
    if (playRows_ > maxPlayLines_) LetOldestGo();
}

void BatchLog::Push(std::string text, RowKind kind)
{
    textBytes_ += text.size();
    if (kind == RowKind::Play) ++playRows_;
    rows_.push_back({std::move(text), kind});
}

// One pass over the log: the oldest play lines go; the batches they belonged
// to get (or update) the line that counts them, where they were.
void BatchLog::LetOldestGo()
{
    // With a bound of 100000, the line that makes 100001 leaves 90000 and lets 10001 go. A bound
    // below 10 has no tenth, so each line past it lets one go.
    const std::size_t keep = maxPlayLines_ - maxPlayLines_ / 10;
    std::size_t toDrop = playRows_ - keep;
    std::deque<Entry> rows;
    std::size_t note = 0;
    bool hasNote = false;
    for (Entry& row : rows_) {
        // Once enough lines are dropped, the rest move over unchanged, heads and notes included.
        if (toDrop == 0 || row.kind == RowKind::Kept) {
            rows.push_back(std::move(row));
            continue;
        }
        if (row.kind == RowKind::Head) {
            hasNote = false;
        } else if (row.kind == RowKind::Note) {
            // An earlier trim left this note; its coming index is remembered so that further lines
            // of the batch add to its count instead of making a second note.
            note = rows.size();
            hasNote = true;
        } else {
            // A play line, let go.
            if (!hasNote) {
                note = rows.size();
                hasNote = true;
                rows.push_back({std::string(), RowKind::Note});
            }
            // The note is reached by index, which stays valid while rows grows at its end.
            ++rows[note].letGo;
            --toDrop;
            --playRows_;
            ++letGo_;
            textBytes_ -= row.text.size();
            continue;
        }
        rows.push_back(std::move(row));
    }
    // Notes get their text only now, when their counts are final; the old text's bytes are swapped
    // for the new in the total.
    for (Entry& row : rows) {
        if (row.kind != RowKind::Note) continue;
        std::string text = LetGoLine(row.letGo);
        textBytes_ = textBytes_ - row.text.size() + text.size();
        row.text = std::move(text);
    }
    rows_ = std::move(rows);
    ++trims_;
}

std::string LetGoLine(std::int64_t lines)
{
    return FormatLine(lines == 1 ? "(%d older line of this batch was let go)"
                                 : "(%d older lines of this batch were let go)",
                      {lines});
}

// With no fits function the line stays whole. If six characters fit, "ab cd ef" gives "ab cd" and
// an indented "ef".
std::vector<std::string> WrapLogLine(const std::string& line, const LogRowFits& fits)
{
    if (!fits || fits(line)) return {line};
    std::vector<std::string> rows;
    std::string row;
    bool rowHasWord = false;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        const std::string word = line.substr(start, end - start);
        start = end + 1;
        // The first word of a row is taken without asking fits, so a word that is too wide cannot
        // stall the loop. Blanks before it are dropped.
        if (!rowHasWord) {
            row += word;
            rowHasWord = !word.empty();
            continue;
        }
        if (std::string longer = row + ' ' + word; fits(longer)) {
            row = std::move(longer);
            continue;
        }
        rows.push_back(std::move(row));
        row = kContinuation + word;
        rowHasWord = !word.empty();
    }
    if (!row.empty()) rows.push_back(std::move(row));
    return rows;
}
