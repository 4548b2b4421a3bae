// SPDX-License-Identifier: MIT
// demineur-batch --csv: one row per game that agrees with the printed
// summary, the printed output unchanged, and clear failures for a file that
// cannot be written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/lines.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::map<std::string, std::optional<std::string>> kPlainLocale = {{"LC_ALL", "C"}};

std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back(); // an empty last field
    return fields;
}

class BatchCsv : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/demineur-csv-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    Lines ReadLines(const fs::path& file) const
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return SplitLines(text.str());
    }

    fs::path dir_;
};

struct SummaryCase {
    const char* level;
    int games;
};

void PrintTo(const SummaryCase& c, std::ostream* out)
{
    *out << c.level << ", " << c.games << " games";
}

class BatchCsvAgreement : public BatchCsv, public testing::WithParamInterface<SummaryCase> {};

TEST_P(BatchCsvAgreement, HasOneRowPerGameThatAgreesWithTheSummary)
{
    const SummaryCase& c = GetParam();
    const std::string games = std::to_string(c.games);
    const Lines args = {"--desktop", "sim", "--games", games, "--seed", "11", "--level", c.level};
    const fs::path csv = dir_ / "games.csv";
    Lines withCsv = args;
    withCsv.insert(withCsv.end(), {"--csv", csv.string()});

    const ProgramRun plain = RunProgram(DEMINEUR_BATCH_EXE, args, kPlainLocale);
    const ProgramRun run = RunProgram(DEMINEUR_BATCH_EXE, withCsv, kPlainLocale);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Nothing else changes: the same games print the same lines.
    EXPECT_EQ(run.out, plain.out);
    EXPECT_EQ(run.err, plain.err);

    const Lines rows = ReadLines(csv);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.games) + 1) << "a header and one row per game";
    EXPECT_EQ(rows[0], "game,result,unit_propagation_moves,contradiction_moves,probability_moves,play_time_ms,"
                       "level,seed,elapsed_ms");
    long won = 0;
    long lost = 0;
    long lostWithin5 = 0;
    long lostWithin10 = 0;
    long totalMs = 0;
    long previousElapsed = 0;
    for (int i = 1; i <= c.games; ++i) {
        const std::vector<std::string> f = SplitFields(rows[static_cast<std::size_t>(i)]);
        ASSERT_EQ(f.size(), 9u) << rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(f[0], std::to_string(i));
        const long moves = std::stol(f[2]) + std::stol(f[3]) + std::stol(f[4]);
        if (f[1] == "won") {
            ++won;
        } else {
            ASSERT_EQ(f[1], "lost") << "the sim game always answers";
            ++lost;
            lostWithin5 += moves <= 5 ? 1 : 0;
            lostWithin10 += moves <= 10 ? 1 : 0;
        }
        EXPECT_GT(moves, 0);
        totalMs += std::stol(f[5]);
        EXPECT_EQ(f[6], c.level);
        EXPECT_EQ(f[7], "11");
        const long elapsed = std::stol(f[8]);
        EXPECT_GE(elapsed, previousElapsed) << "the wall clock since the start never goes back";
        previousElapsed = elapsed;
    }

    const Lines lines = SplitLines(run.out);
    ASSERT_GE(lines.size(), 3u) << run.out;
    long summaryWon = -1;
    long summaryGames = -1;
    ASSERT_EQ(std::sscanf(lines[1].c_str(), "Won %ld games out of %ld", &summaryWon, &summaryGames), 2) << lines[1];
    EXPECT_EQ(summaryWon, won);
    EXPECT_EQ(summaryGames, c.games);
    double seconds = -1;
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "Took %lf seconds", &seconds), 1) << lines[2];
    EXPECT_NEAR(seconds, static_cast<double>(totalMs) / 1000.0, 0.0005);
    if (lost > 0) {
        long in5 = -1;
        long in10 = -1;
        long losses = -1;
        for (const std::string& line : lines) {
            if (line.find("first 5 moves") != std::string::npos) std::sscanf(line.c_str(), "%ld of %ld", &in5, &losses);
            if (line.find("first 10 moves") != std::string::npos) std::sscanf(line.c_str(), "%ld of", &in10);
        }
        EXPECT_EQ(losses, lost);
        EXPECT_EQ(in5, lostWithin5);
        EXPECT_EQ(in10, lostWithin10);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BatchCsvAgreement,
                         testing::Values(SummaryCase{"beginner", 60}, SummaryCase{"expert", 25}),
                         [](const testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.level); });

TEST_F(BatchCsv, AFileThatCannotBeWrittenStopsTheBatchBeforeItPlays)
{
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {{(dir_ / "missing" / "games.csv").string(), "No such file or directory"},
                          {dir_.string(), "Is a directory"},
                          {"/dev/full", "No space left on device"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ProgramRun run = RunProgram(
            DEMINEUR_BATCH_EXE, {"--desktop", "sim", "--games", "3", "--seed", "1", "--csv", c.path}, kPlainLocale);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("cannot write the results to '" + c.path + "': " + c.reason), std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "") << "no game is played";
    }
}

TEST_F(BatchCsv, ABatchWithoutAGameWindowLeavesTheHeader)
{
    const fs::path csv = dir_ / "none.csv";
    const ProgramRun run =
        RunProgram(DEMINEUR_BATCH_EXE, {"--games", "3", "--csv", csv.string()}, {{"DISPLAY", std::nullopt}});
    EXPECT_EQ(run.exitCode, 1);
    const Lines rows = ReadLines(csv);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].starts_with("game,result,"));
}

} // namespace
