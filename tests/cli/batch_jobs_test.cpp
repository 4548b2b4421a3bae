// SPDX-License-Identifier: MIT
// demineur-batch sharing a seeded sim run: among threads (--jobs) the log
// is the same whatever their number; cut into parts (--shard) the parts
// add up to the whole. With each engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/lines.h"
#include "support/process.h"

namespace {

using Lines = std::vector<std::string>;

const std::map<std::string, std::optional<std::string>> kPlainLocale = {{"LC_ALL", "C"}};

Lines RunBatchProgram(Lines args)
{
    const ProgramRun run = RunProgram(DEMINEUR_BATCH_EXE, args, kPlainLocale);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return SplitLines(run.out);
}

// "Won W games out of N (...)": W and N.
void WonOf(const Lines& lines, long& won, long& games)
{
    won = games = -1;
    for (const std::string& line : lines)
        if (std::sscanf(line.c_str(), "Won %ld games out of %ld", &won, &games) == 2) return;
}

class SharedRun : public testing::TestWithParam<const char*> {};

TEST_P(SharedRun, JobsChangeNothingInTheLog)
{
    const Lines base = {"--desktop", "sim",     "--seed",       "11",       "--games",
                        "24",        "--level", "intermediate", "--engine", GetParam()};
    Lines one = base;
    one.insert(one.end(), {"--jobs", "1"});
    Lines two = base;
    two.insert(two.end(), {"--jobs", "2"});
    Lines three = base;
    three.insert(three.end(), {"--jobs", "3", "--trace"});
    const Lines a = RunBatchProgram(one);
    ASSERT_GE(a.size(), 3u);
    EXPECT_EQ(RunBatchProgram(two), a);
    // The trace of three threads ends with the same summary.
    const Lines traced = RunBatchProgram(three);
    ASSERT_GT(traced.size(), a.size());
    EXPECT_EQ(Lines(traced.end() - static_cast<std::ptrdiff_t>(a.size()), traced.end()), a);
}

TEST_P(SharedRun, ShardsAddUpToTheWhole)
{
    const Lines base = {"--desktop", "sim",     "--seed",   "5",        "--games",
                        "30",        "--level", "beginner", "--engine", GetParam()};
    Lines whole = base;
    whole.insert(whole.end(), {"--shard", "1/1"});
    long wonAll = 0;
    long gamesAll = 0;
    WonOf(RunBatchProgram(whole), wonAll, gamesAll);
    ASSERT_EQ(gamesAll, 30);
    long won = 0;
    long games = 0;
    for (const char* part : {"1/4", "2/4", "3/4", "4/4"}) {
        Lines args = base;
        args.insert(args.end(), {"--shard", part, "--jobs", "2"});
        long w = 0;
        long g = 0;
        WonOf(RunBatchProgram(args), w, g);
        ASSERT_GT(g, 0) << part;
        won += w;
        games += g;
    }
    EXPECT_EQ(games, 30);
    EXPECT_EQ(won, wonAll);
}

INSTANTIATE_TEST_SUITE_P(Engines, SharedRun, testing::Values("classic", "strong"));

} // namespace
