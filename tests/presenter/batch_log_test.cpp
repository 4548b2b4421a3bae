// SPDX-License-Identifier: MIT
// The window's log as a model: every batch's first line and summary stay,
// the oldest lines of play go past the bound with a line that counts them
// in their batch, and a summary wider than the box is wrapped at its
// blanks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/batch_log.h"

namespace {

std::vector<std::string> Rows(const BatchLog& log)
{
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < log.Size(); ++i) rows.push_back(log.Row(i));
    return rows;
}

// A box 20 characters wide.
bool Fits20(const std::string& row)
{
    return row.size() <= 20;
}

// Each batch: its first line, `play` numbered lines of play, its summary.
void AddBatch(BatchLog& log, const std::string& name, int play)
{
    log.BeginBatch(name, Fits20);
    for (int i = 1; i <= play; ++i) log.Add(name + "." + std::to_string(i), LogLineKind::Play, Fits20);
    log.Add(name + " won", LogLineKind::Kept, Fits20);
}

TEST(BatchLogTest, BelowTheBoundEveryLineStaysInItsOrder)
{
    BatchLog log(10);
    AddBatch(log, "a", 3);
    AddBatch(log, "b", 7);
    const std::vector<std::string> expected = {"a",   "a.1", "a.2", "a.3", "a won", "b",   "b.1",
                                               "b.2", "b.3", "b.4", "b.5", "b.6",   "b.7", "b won"};
    EXPECT_EQ(Rows(log), expected);
    EXPECT_EQ(log.PlayRows(), 10u);
    EXPECT_EQ(log.Trims(), 0);
}

// Past the bound of 10 the oldest go down to 9 (a tenth at a time): each
// batch that lost lines says how many, right after its first line, and
// every first line and summary stays.
TEST(BatchLogTest, PastTheBoundTheOldestPlayLinesGoAndTheirBatchCountsThem)
{
    struct Case {
        const char* what;
        std::vector<int> batches; // lines of play of each batch, in order
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"one batch over the bound",
         {11},
         {"b0", "(2 older lines of this batch were let go)", "b0.3", "b0.4", "b0.5", "b0.6", "b0.7", "b0.8", "b0.9",
          "b0.10", "b0.11", "b0 won"}},
        {"the lines go across two batches",
         {4, 7},
         {"b0", "(2 older lines of this batch were let go)", "b0.3", "b0.4", "b0 won", "b1", "b1.1", "b1.2", "b1.3",
          "b1.4", "b1.5", "b1.6", "b1.7", "b1 won"}},
        {"a whole batch of play goes, its first line and summary stay",
         {3, 10},
         {"b0", "(3 older lines of this batch were let go)", "b0 won", "b1", "(1 older line of this batch was let go)",
          "b1.2", "b1.3", "b1.4", "b1.5", "b1.6", "b1.7", "b1.8", "b1.9", "b1.10", "b1 won"}},
        {"a second trim counts on in the same line",
         {21},
         {"b0", "(12 older lines of this batch were let go)", "b0.13", "b0.14", "b0.15", "b0.16", "b0.17", "b0.18",
          "b0.19", "b0.20", "b0.21", "b0 won"}},
        {"three batches, the first two emptied",
         {5, 5, 9},
         {"b0", "(5 older lines of this batch were let go)", "b0 won", "b1",
          "(5 older lines of this batch were let go)", "b1 won", "b2", "b2.1", "b2.2", "b2.3", "b2.4", "b2.5", "b2.6",
          "b2.7", "b2.8", "b2.9", "b2 won"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchLog log(10);
        for (std::size_t b = 0; b < c.batches.size(); ++b) AddBatch(log, "b" + std::to_string(b), c.batches[b]);
        EXPECT_EQ(Rows(log), c.expected);
        EXPECT_LE(log.PlayRows(), 10u);
        std::size_t bytes = 0;
        for (const std::string& row : Rows(log)) bytes += row.size();
        EXPECT_EQ(log.TextBytes(), bytes);
    }
}

TEST(BatchLogTest, AKeptLineWiderThanTheBoxIsWrappedAtItsBlanksAPlayLineIsNot)
{
    BatchLog log(100);
    log.BeginBatch("=== Batch of 1000 games ===", Fits20);
    log.Add("|..1.........................|", LogLineKind::Play, Fits20);
    log.Add("Took 12.5 seconds to play 1000 games (80 games/second)", LogLineKind::Kept, Fits20);
    const std::vector<std::string> expected = {
        "=== Batch of 1000",    "    games ===",       "|..1.........................|",
        "Took 12.5 seconds to", "    play 1000 games", "    (80",
        "    games/second)",
    };
    EXPECT_EQ(Rows(log), expected);
}

TEST(BatchLogTest, WrappingKeepsEveryWordAndAWordWiderThanTheBoxWhole)
{
    struct Case {
        std::string line;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"short", {"short"}},
        {"", {""}},
        {"abcdefghijklmnopqrstuvwxyz and more", {"abcdefghijklmnopqrstuvwxyz", "    and more"}},
        {"losses within the first 5 moves ", {"losses within the", "    first 5 moves "}},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapLogLine(c.line, Fits20), c.rows) << '"' << c.line << '"';
}

} // namespace
