// SPDX-License-Identifier: MIT
// The options of demineur-batch that choose the engine and share a sim run
// among threads or machines.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/options.h"

namespace {

using Args = std::vector<std::string>;
using Engine = BatchOptions::Engine;

// jobs and shard are optional so that an option not given stays distinct from any number given.
// shard holds K and N of "K/N" in that order.
struct SplitCase {
    const char* name;
    Args args;
    Engine engine;
    std::optional<int> jobs;
    std::optional<std::pair<int, int>> shard;
};

class EngineAndSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(EngineAndSplit, GiveTheseOptions)
{
    const SplitCase& c = GetParam();
    // The parser is called directly: no program is started and no desktop is needed, so a case for
    // the real desktop runs anywhere.
    const ParsedOptions parsed = ParseBatchOptions(c.args);
    // An ASSERT, since the options of a refused command line are not worth comparing; a failure
    // prints the parser's message.
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.engine, c.engine);
    // An empty optional equals only another empty one, so a parser that filled in a default of 1
    // would fail the cases that expect nullopt.
    EXPECT_EQ(parsed.options.jobs, c.jobs);
    EXPECT_EQ(parsed.options.shard, c.shard);
}

// AllTogether names --shard and --jobs before --desktop sim, so whether they suit the desktop can
// be judged only once the whole line is read. 64 is the highest number of jobs accepted; 65 is
// refused further down. A shard of 1/1 is valid and stays set as (1, 1), not dropped as if it were
// no split.
INSTANTIATE_TEST_SUITE_P(
    Options, EngineAndSplit,
    testing::Values(
        SplitCase{"ClassicByDefault", {}, Engine::Classic, std::nullopt, std::nullopt},
        SplitCase{"Classic", {"--engine", "classic"}, Engine::Classic, std::nullopt, std::nullopt},
        SplitCase{"StrongOnTheRealDesktop", {"--engine", "strong"}, Engine::Strong, std::nullopt, std::nullopt},
        SplitCase{"Jobs", {"--desktop", "sim", "--jobs", "2"}, Engine::Classic, 2, std::nullopt},
        SplitCase{"MostJobs", {"--desktop", "sim", "--jobs", "64"}, Engine::Classic, 64, std::nullopt},
        SplitCase{"Shard", {"--desktop", "sim", "--shard", "3/4"}, Engine::Classic, std::nullopt, std::make_pair(3, 4)},
        SplitCase{"AllTogether",
                  {"--shard", "1/1", "--engine", "strong", "--jobs", "3", "--desktop", "sim"},
                  Engine::Strong,
                  3,
                  std::make_pair(1, 1)}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// error is the whole message, not a part of it: a change of wording in the parser has to be made
// here too.
struct BadCase {
    const char* name;
    Args args;
    const char* error;
};

class BadEngineOrSplit : public testing::TestWithParam<BadCase> {};

TEST_P(BadEngineOrSplit, IsRefusedWithThisMessage)
{
    EXPECT_EQ(ParseBatchOptions(GetParam().args).error, GetParam().error);
}

// Numeric limits are tried one step outside: 0 and 65 for jobs, 600001 for milliseconds, 1000001
// for playouts. ShardMorePartsThanGames asks for 4 parts of 3 games, which would leave a part with
// nothing to play. In ThinkMsNegative the value starts with a dash yet is still read as the value,
// so the message is about the range and not "needs a value".
INSTANTIATE_TEST_SUITE_P(
    Options, BadEngineOrSplit,
    testing::Values(
        BadCase{"UnknownEngine", {"--engine", "fast"}, "--engine takes classic or strong, not 'fast'"},
        BadCase{"EngineWithoutValue", {"--engine"}, "--engine needs a value"},
        BadCase{"NoJobs", {"--desktop", "sim", "--jobs", "0"}, "--jobs takes a whole number from 1 to 64, not '0'"},
        BadCase{
            "TooManyJobs", {"--desktop", "sim", "--jobs", "65"}, "--jobs takes a whole number from 1 to 64, not '65'"},
        BadCase{"JobsOnTheRealDesktop",
                {"--jobs", "2"},
                "--jobs goes with --desktop sim (one game window plays one game at a time)"},
        BadCase{"ShardOnTheRealDesktop",
                {"--shard", "1/2"},
                "--shard goes with --desktop sim (one game window plays one game at a time)"},
        BadCase{"ShardPastItsParts",
                {"--desktop", "sim", "--shard", "3/2"},
                "--shard takes K/N with 1 <= K <= N, not '3/2'"},
        BadCase{"ShardZero", {"--desktop", "sim", "--shard", "0/2"}, "--shard takes K/N with 1 <= K <= N, not '0/2'"},
        BadCase{"ShardNoSlash", {"--desktop", "sim", "--shard", "2"}, "--shard takes K/N with 1 <= K <= N, not '2'"},
        BadCase{"ShardMorePartsThanGames",
                {"--desktop", "sim", "--games", "3", "--shard", "1/4"},
                "--shard cuts the run into more parts than it has games"},
        BadCase{"ThinkMsNotANumber",
                {"--engine", "strong", "--think-ms", "soon"},
                "--think-ms takes a whole number of milliseconds from 0 to 600000, not 'soon'"},
        BadCase{"ThinkMsNegative",
                {"--engine", "strong", "--think-ms", "-5"},
                "--think-ms takes a whole number of milliseconds from 0 to 600000, not '-5'"},
        BadCase{"ThinkMsTooLong",
                {"--engine", "strong", "--think-ms", "600001"},
                "--think-ms takes a whole number of milliseconds from 0 to 600000, not '600001'"},
        BadCase{"ThinkPlayoutsTooMany",
                {"--engine", "strong", "--think-playouts", "1000001"},
                "--think-playouts takes a whole number from 0 to 1000000, not '1000001'"},
        BadCase{"ThinkMsWithoutTheStrongEngine",
                {"--think-ms", "50"},
                "--think-ms goes with --engine strong (the think mode is the strong engine's)"},
        BadCase{"ThinkPlayoutsWithTheClassicEngine",
                {"--engine", "classic", "--think-playouts", "20"},
                "--think-playouts goes with --engine strong (the think mode is the strong engine's)"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// The think mode's budgets: off unless asked, on any desktop, each on its own.
struct ThinkCase {
    const char* name;
    Args args;
    // A plain int, unlike jobs: 0 is the off state, so a budget never given and one given as 0
    // read the same.
    int thinkMs;
    int thinkPlayouts;
};

class ThinkBudgets : public testing::TestWithParam<ThinkCase> {};

TEST_P(ThinkBudgets, GiveTheseBudgets)
{
    const ThinkCase& c = GetParam();
    const ParsedOptions parsed = ParseBatchOptions(c.args);
    ASSERT_EQ(parsed.error, "");
    // Both budgets are compared in each case, so an option that also changed the other's budget
    // would be caught.
    EXPECT_EQ(parsed.options.thinkMs, c.thinkMs);
    EXPECT_EQ(parsed.options.thinkPlayouts, c.thinkPlayouts);
}

// ZeroIsOffAndNeedsNoEngine passes without --engine strong, while --think-ms 50 alone is refused
// above: the need for the strong engine comes from a budget above 0, not from the option being
// present. Playouts gives its budget before the engine, so that check too must wait for the end of
// the line. Both uses the highest values allowed, 600000 and 1000000, which shows that the limits
// themselves are included.
INSTANTIATE_TEST_SUITE_P(
    Options, ThinkBudgets,
    testing::Values(ThinkCase{"OffByDefault", {"--engine", "strong"}, 0, 0},
                    ThinkCase{"Milliseconds", {"--engine", "strong", "--think-ms", "50"}, 50, 0},
                    ThinkCase{"Playouts", {"--think-playouts=200", "--engine", "strong"}, 0, 200},
                    ThinkCase{"Both",
                              {"--engine", "strong", "--think-ms", "600000", "--think-playouts", "1000000"},
                              600000,
                              1000000},
                    ThinkCase{"ZeroIsOffAndNeedsNoEngine", {"--think-ms", "0", "--think-playouts", "0"}, 0, 0},
                    ThinkCase{"OnTheSimDesktop",
                              {"--desktop", "sim", "--seed", "3", "--engine", "strong", "--think-playouts", "8"},
                              0,
                              8}),
    [](const testing::TestParamInfo<ThinkCase>& info) { return std::string(info.param.name); });

} // namespace
