// SPDX-License-Identifier: MIT
// demineur-batch --csv: one row per game that agrees with the printed
// summary, the printed output unchanged, and clear failures for a file that
// cannot be written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/lines.h"
#include "support/process.h"
#include "support/wait.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The C locale gives the program's numbers a decimal point and leaves the system's error texts in
// English. The tests depend on both, since they scan figures such as "Took 1.234 seconds" and look
// for "No such file or directory". The value type is optional, so the same kind of map can also
// carry a nullopt, as is done for DISPLAY further down.
const std::map<std::string, std::optional<std::string>> kPlainLocale = {{"LC_ALL", "C"}};

// Cuts a row at each comma and knows no quoting, so a quoted comma would split its field. getline
// yields nothing after a final comma: "1,won," gives "1" and "won" from the loop, and the check
// after it adds the third, empty field. An empty line gives no fields.
std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back(); // an empty last field
    return fields;
}

// Gives each test a new directory of its own, so that tests running side by side never share a
// results file, and removes it with all it holds afterwards.
class BatchCsv : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the six X, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/demineur-csv-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A file that cannot be opened raises no error here: the text stays empty, and it is the
    // caller's check of the row count that fails.
    Lines ReadLines(const fs::path& file) const
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return SplitLines(text.str());
    }

    fs::path dir_;
};

// The level serves three times: as the --level argument, as the expected level column and as the
// test's name suffix. It must therefore be unique among the cases and hold only characters that
// gtest allows in a name.
struct SummaryCase {
    const char* level;
    int games;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SummaryCase. Without it a failure would show the raw bytes of the struct, a pointer among them.
void PrintTo(const SummaryCase& c, std::ostream* out)
{
    *out << c.level << ", " << c.games << " games";
}

// Adds only the parameter interface, because TestWithParam derives from testing::Test itself and
// would bring in a second Test base beside the one from BatchCsv.
class BatchCsvAgreement : public BatchCsv, public testing::WithParamInterface<SummaryCase> {};

// Plays the same seed twice, without and with --csv, and compares the printed output. Then it
// recounts wins, losses, early losses and play time from the rows, and holds these totals against
// the figures scanned from the summary.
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
    // Fatal on a mismatch, because the loop below indexes rows up to c.games.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.games) + 1) << "a header and one row per game";
    EXPECT_EQ(rows[0], "game,result,unit_propagation_moves,contradiction_moves,probability_moves,play_time_ms,"
                       "level,seed,elapsed_ms,log_number");
    long won = 0;
    long lost = 0;
    long lostWithin5 = 0;
    long lostWithin10 = 0;
    long totalMs = 0;
    long previousElapsed = 0;
    for (int i = 1; i <= c.games; ++i) {
        const std::vector<std::string> f = SplitFields(rows[static_cast<std::size_t>(i)]);
        ASSERT_EQ(f.size(), 10u) << rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(f[0], std::to_string(i));
        // With 60 games, row 1 carries 59 and row 60 carries 0.
        EXPECT_EQ(f[9], std::to_string(c.games - i)) << "the log counts down from N - 1 to 0";
        // The row has no total, so the moves of a game are the sum of its three counters. stol
        // throws on a field that is not a number, which gtest reports as a failure.
        const long moves = std::stol(f[2]) + std::stol(f[3]) + std::stol(f[4]);
        if (f[1] == "won") {
            ++won;
        } else {
            ASSERT_EQ(f[1], "lost") << "the sim game always answers";
            ++lost;
            // The two counts overlap: a game lost after 4 moves adds to both, one lost after 8
            // moves only to the second.
            lostWithin5 += moves <= 5 ? 1 : 0;
            lostWithin10 += moves <= 10 ? 1 : 0;
        }
        EXPECT_GT(moves, 0);
        totalMs += std::stol(f[5]);
        EXPECT_EQ(f[6], c.level);
        EXPECT_EQ(f[7], "11");
        const long elapsed = std::stol(f[8]);
        // Equal values pass, as two games can end within the same millisecond.
        EXPECT_GE(elapsed, previousElapsed) << "the wall clock since the start never goes back";
        previousElapsed = elapsed;
    }

    const Lines lines = SplitLines(run.out);
    ASSERT_GE(lines.size(), 3u) << run.out;
    long summaryWon = -1;
    long summaryGames = -1;
    // sscanf returns the number of values it read, so 2 means that both were found. The wins are
    // expected on the second line of the output and the time on the third.
    ASSERT_EQ(std::sscanf(lines[1].c_str(), "Won %ld games out of %ld", &summaryWon, &summaryGames), 2) << lines[1];
    EXPECT_EQ(summaryWon, won);
    EXPECT_EQ(summaryGames, c.games);
    double seconds = -1;
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "Took %lf seconds", &seconds), 1) << lines[2];
    // The summary prints three decimals and the rows hold whole milliseconds, so a total of 12345
    // must read 12.345. The tolerance of half a millisecond absorbs rounding, while a difference
    // of 1 ms still fails.
    EXPECT_NEAR(seconds, static_cast<double>(totalMs) / 1000.0, 0.0005);
    if (lost > 0) {
        // These start at -1, which no count can equal, so a summary line that is missing fails the
        // comparisons below.
        long in5 = -1;
        long in10 = -1;
        long losses = -1;
        for (const std::string& line : lines) {
            // A line that begins "3 of 20" sets in5 to 3 and losses to 20. The line on 10 moves is
            // read for its first number only.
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

// Covers three points of failure: a parent directory that does not exist, a path that is itself a
// directory, and a device that opens normally but refuses every write. The last is noticed before
// the first game only if something is really written to the file by then.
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

// A results file is only replaced once the batch plays: a run without a
// display leaves an existing file byte for byte, and makes no new one.
TEST_F(BatchCsv, ARunThatCannotPlayLeavesTheFileAsItWas)
{
    const fs::path existing = dir_ / "last-week.csv";
    const std::string before = "game,result\n1,won\n2,lost\n";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program starts.
    std::ofstream(existing) << before;
    const fs::path fresh = dir_ / "fresh.csv";
    for (const fs::path& csv : {existing, fresh}) {
        SCOPED_TRACE(csv.string());
        const ProgramRun run =
            RunProgram(DEMINEUR_BATCH_EXE, {"--games", "3", "--csv", csv.string()}, {{"DISPLAY", std::nullopt}});
        // Exit code 1 is for a batch that could not run, apart from the 2 expected above for a
        // results file that cannot be written.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("cannot open the X display"), std::string::npos) << run.err;
    }
    std::ifstream in(existing);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    EXPECT_FALSE(fs::exists(fresh));
}

// When the disk is full (here: the file-size limit, which needs no root)
// the file ends with its last whole row, and the run says so and fails.
TEST_F(BatchCsv, AFullDiskLeavesOnlyWholeRows)
{
    // In the command below, the shell takes the first argument after the script as $0 and the rest
    // as "$@", so no path needs quoting inside the script. exec puts the program in the shell's
    // place, so the exit code is the program's own. Going over the limit raises SIGXFSZ, which
    // kills a process by default, so exit code 1 with a message also shows that the program
    // outlives the signal.
    const fs::path csv = dir_ / "full.csv";
    // ulimit -f counts blocks of 512 or 1024 bytes, by shell: either way a
    // few rows fit and the batch has many more.
    const ProgramRun run = RunProgram("/bin/sh",
                                      {"-c", "ulimit -f 2 && exec \"$0\" \"$@\"", DEMINEUR_BATCH_EXE, "--desktop",
                                       "sim", "--games", "400", "--seed", "4", "--csv", csv.string()},
                                      kPlainLocale);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("writing the results to '" + csv.string() + "' failed after "), std::string::npos)
        << run.err;
    std::ifstream in(csv, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the file ends inside a row";
    const Lines rows = SplitLines(text);
    // More than 2 lines means a header and at least two games. A complete file would have 401, so
    // fewer proves that the limit cut the batch's rows short.
    ASSERT_GT(rows.size(), 2u);
    EXPECT_LT(rows.size(), 401u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string> f = SplitFields(rows[i]);
        ASSERT_EQ(f.size(), 10u) << rows[i];
        EXPECT_EQ(f[0], std::to_string(i));
        EXPECT_EQ(f[7], "4") << rows[i];
    }
    long rowsSaid = -1;
    const std::size_t at = run.err.find("failed after ");
    ASSERT_NE(at, std::string::npos);
    // sscanf matches from the start of its text only, so the scan begins at the phrase found
    // above. The count in the message leaves out the header, hence the - 1 below.
    std::sscanf(run.err.c_str() + at, "failed after %ld game rows", &rowsSaid);
    EXPECT_EQ(rowsSaid, static_cast<long>(rows.size()) - 1);
}

// The log numbers a run's games N - 1 down to 0 and the CSV 1 up to N: the
// log_number column carries the log's number, so that "Fastest game (33)"
// is the row whose log_number is 33, in one run, on threads or in a shard.
TEST_F(BatchCsv, TheLogsGameNumbersAreInTheRows)
{
    struct Case {
        const char* name;
        Lines args;
    };
    const Case cases[] = {
        {"one generator", {}},
        {"three threads", {"--jobs", "3"}},
        {"second of three shards", {"--shard", "2/3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so each run must replace the file of the run before it.
        const fs::path csv = dir_ / "numbers.csv";
        Lines args = {"--desktop", "sim", "--games", "40", "--seed", "5", "--csv", csv.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = RunProgram(DEMINEUR_BATCH_EXE, args, kPlainLocale);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Lines rows = ReadLines(csv);
        ASSERT_GT(rows.size(), 1u);
        ASSERT_TRUE(rows[0].ends_with(",log_number")) << rows[0];

        // The won rows by their log number, and the shortest won time.
        std::map<long, long> wonMs;
        long shortest = -1;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string> f = SplitFields(rows[i]);
            ASSERT_EQ(f.size(), 10u) << rows[i];
            // The sum is 40 for the shard too: both columns count over the full --games number,
            // not over the rows in the file.
            EXPECT_EQ(std::stol(f[0]) + std::stol(f[9]), 40) << "log_number = N - game: " << rows[i];
            if (f[1] != "won") continue;
            const long ms = std::stol(f[5]);
            wonMs[std::stol(f[9])] = ms;
            shortest = shortest < 0 ? ms : std::min(shortest, ms);
        }
        ASSERT_FALSE(wonMs.empty()) << "some games of 40 are won";
        long fastest = -1;
        // Lines that do not match leave the value alone. With no match at all it stays -1, which
        // is not a key of the map.
        for (const std::string& line : SplitLines(run.out)) std::sscanf(line.c_str(), "Fastest game (%ld)", &fastest);
        // Checked before the lookup below, because operator[] would insert a zero for a missing
        // key.
        ASSERT_TRUE(wonMs.contains(fastest)) << "the log's fastest game " << fastest << " is a won row\n" << run.out;
        // Compares times and not rows, so that either of two equally fast games may be the one
        // named.
        EXPECT_EQ(wonMs[fastest], shortest);
    }
}

// --csv -: the rows alone on standard output, the log on standard error.
TEST_F(BatchCsv, ADashSendsTheRowsToStandardOutputAndTheLogToStandardError)
{
    const ProgramRun run =
        RunProgram(DEMINEUR_BATCH_EXE, {"--desktop", "sim", "--games", "4", "--seed", "2", "--csv", "-"}, kPlainLocale);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A dash taken for a plain name would leave a file called "-" in the working directory.
    EXPECT_FALSE(fs::exists("-"));
    const Lines rows = SplitLines(run.out);
    // A header and four games: a log line that strayed into standard output would raise the count.
    ASSERT_EQ(rows.size(), 5u) << run.out;
    EXPECT_TRUE(rows[0].starts_with("game,result,"));
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(SplitFields(rows[i]).size(), 10u) << rows[i];
    EXPECT_NE(run.err.find("Won "), std::string::npos) << run.err;
}

// Ctrl+C (SIGINT) or SIGTERM: the game in play is finished or left, the
// stop line and the summary are printed, the CSV holds one whole row per
// game played, and the exit code tells which signal it was.
TEST_F(BatchCsv, AStopSignalEndsWithTheSummaryAndAWholeFile)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        const fs::path csv = dir_ / ("stopped-" + std::to_string(signal) + ".csv");
        const fs::path out = dir_ / "out.txt";
        std::FILE* outFile = std::fopen(out.c_str(), "w");
        ASSERT_NE(outFile, nullptr);
        ProcessOptions options;
        options.environment = kPlainLocale;
        // The output goes to a file, so no pipe can fill up and stall the batch while the test
        // waits.
        options.out = outFile;
        options.quiet = true;
        options.noInput = true;
        ChildProcess batch({DEMINEUR_BATCH_EXE, "--desktop", "sim", "--level", "expert", "--games", "1000000", "--seed",
                            "6", "--csv", csv.string()},
                           options);
        // Closed ahead of the assertion, so that a failed start does not leave it open.
        std::fclose(outFile);
        ASSERT_TRUE(batch.started());
        // Some games first: the file has rows once the batch plays.
        WaitUntil(std::chrono::seconds(60), [&] { return fs::exists(csv) && fs::file_size(csv) > 300; });
        // The header takes about 120 bytes, so a file of more than 300 already holds rows. If the
        // wait ran out instead, the checks on the games played would fail.
        batch.Signal(signal);
        // The shell's convention for a signal: 130 for SIGINT (2), 143 for SIGTERM (15).
        EXPECT_EQ(batch.WaitForExit(std::chrono::seconds(60)), 128 + signal);

        std::ifstream in(out);
        const Lines lines = SplitLines(std::string(std::istreambuf_iterator<char>(in), {}));
        long played = -1;
        long asked = -1;
        long stoppedAfter = -1;
        bool summary = false;
        for (const std::string& line : lines) {
            std::sscanf(line.c_str(), "Played %ld of the %ld games asked for.", &played, &asked);
            std::sscanf(line.c_str(), "Stopped by request: the batch stops after %ld of", &stoppedAfter);
            summary = summary || line.starts_with("Won ");
        }
        EXPECT_TRUE(summary);
        EXPECT_EQ(asked, 1000000);
        EXPECT_GT(played, 0);
        EXPECT_EQ(stoppedAfter, played);
        ASSERT_FALSE(lines.empty());
        // Compared in full, since sscanf does not report a mismatch in the text after its last
        // number.
        EXPECT_EQ(lines.back(), "Played " + std::to_string(played) + " of the 1000000 games asked for.");

        std::ifstream rowsIn(csv, std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(rowsIn), {});
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        const Lines rows = SplitLines(text);
        EXPECT_EQ(static_cast<long>(rows.size()) - 1, played);
        long won = 0;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string> fields = SplitFields(rows[i]);
            ASSERT_EQ(fields.size(), 10u) << rows[i];
            won += fields[1] == "won";
        }
        // The summary is that of the games played, each in the file: none
        // of the games never begun counts as a loss.
        const std::string games = std::to_string(played);
        // The " (" at the end closes the number, so that 12 games cannot match a line that says
        // 120.
        EXPECT_EQ(CountPrefixed(lines, "Won " + std::to_string(won) + " games out of " + games + " ("), 1u);
        EXPECT_EQ(CountPrefixed(lines, "Took "), 1u);
        for (const std::string& line : lines) {
            if (line.starts_with("Took ")) {
                EXPECT_NE(line.find(" to play " + games + " games ("), std::string::npos) << line;
            }
            // Losses are the games played less those won: with 12 played and 3 won the line must
            // say " of 9 (". Counting the games never begun would give a number near a million.
            if (line.find("losses occurred") != std::string::npos) {
                EXPECT_NE(line.find(" of " + std::to_string(played - won) + " ("), std::string::npos) << line;
            }
        }
    }
}

} // namespace
