// SPDX-License-Identifier: MIT
// The solver's strength and speed on the sim desktop, through the whole
// pixel path: win rate per level with a 95% interval, the share of moves
// by each strategy, games per second of real time, and for the strong
// engine the time of each decision.
//
//   demineur_strength [games per level] [seed] [options]; --help lists them.
//
// --rule published plays the rule most published win rates assume (the
// first uncover is always safe, the layout drawn among the other squares)
// instead of the game's own (a mine under the first uncover moves to the
// top-left square), so that the figures compare with theirs.
//
// Decision times are the processor time of the deciding thread (its own
// cost, whatever else the machine runs).
// Every game has its own seeds (from the seed and its number), so a figure
// is the same with any --jobs, and parts of a run played apart (--shard,
// --part) merge into the whole run's figures (--merge).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "cli/sim_batch.h"
#include "core/codes.h"
#include "loss_breakdown.h"
#include "merge_command.h"
#include "part_file.h"
#include "strength_table.h"
#include "strong/strong_turns.h"

namespace {

struct Settings {
    long games = 2000;
    std::uint64_t seed = 1;
    bool strong = false;
    std::vector<int> levels{0, 1, 2};
    int jobs = 1;
    FirstUncoverRule rule = FirstUncoverRule::MoveToTopLeft;
    std::string results;   // a file for every game's outcome, or none
    bool losses = false;   // print where the games were lost (strong engine, one job)
    StrongSettings engine; // the strong engine's settings, as the options set them
    // The part of the run played (--shard K/N; the whole run is part 1 of
    // 1), where its counts go for merging (--part, "-" standard output),
    // and the arguments that make the run what it is, for the part file.
    int part = 1;
    int parts = 1;
    std::string partPath;
    std::string runOptions;
};

// The engine's settings for the run's rule: the relocation weight is the
// game's rule; the published one has none.
StrongSettings EngineFor(const Settings& s)
{
    StrongSettings engine = s.engine;
    engine.relocationPrior = s.engine.relocationPrior && s.rule == FirstUncoverRule::MoveToTopLeft;
    return engine;
}

// The processor time of this thread, in milliseconds: a decision's own
// cost, whatever else the machine runs meanwhile.
double ThreadMs()
{
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
#else
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

// Plays one level; losses, when given, follows every guess and game (one job).
LevelCounts Play(const Settings& s, int levelIndex, std::string& outcomes, LossBreakdown* losses)
{
    LevelCounts totals;
    SimBatchSettings batch;
    ShardRange(s.games, s.part, s.parts, batch.firstGame, batch.lastGame);
    outcomes.assign(static_cast<std::size_t>(batch.lastGame - batch.firstGame + 1), '?');
    std::mutex timesMutex;
    batch.seed = s.seed;
    batch.runGames = s.games;
    batch.levelIndex = levelIndex;
    batch.jobs = s.jobs;
    batch.firstUncoverRule = s.rule;
    batch.prepareSolver = [&](TMinesweeperAI& solver) {
        if (!s.strong) return;
        UseStrongEngine(solver, EngineFor(s));
        // Each decision timed on its own (the snapshot before it is not).
        solver.SetTurnEngine(
            [inner = solver.CurrentTurnEngine(), &totals, &timesMutex, losses](const BoardSnapshot& board, bool trace) {
                const double t0 = ThreadMs();
                TurnDecision decision = inner(board, trace);
                const double ms = ThreadMs() - t0;
                if (losses != nullptr) losses->Turn(board, decision);
                const std::lock_guard<std::mutex> lock(timesMutex);
                totals.AddDecision(ms);
                return decision;
            });
    };
    BatchCallbacks callbacks;
    callbacks.log = [](const std::string&) {};
    callbacks.gameFinished = [&totals, &outcomes, losses](const GameReport& report) {
        ++totals.games;
        if (losses != nullptr) losses->GameEnded(report.result == MSI_LOST);
        if (report.number >= 1 && report.number <= static_cast<std::int64_t>(outcomes.size()))
            outcomes[static_cast<std::size_t>(report.number - 1)] = report.result == MSI_WON ? 'W' : 'L';
        if (report.result == MSI_WON) ++totals.won;
        totals.up += report.up;
        totals.c += report.c;
        totals.p += report.p;
    };
    const auto start = std::chrono::steady_clock::now();
    RunSimBatch(batch, callbacks);
    totals.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return totals;
}

constexpr const char* kHelp =
    "usage: demineur_strength [games per level] [seed] [options]\n"
    "       demineur_strength --merge [--results FILE] [--games G] [--csv FILE] FILE...\n"
    "Plays seeded games on the sim desktop and prints, per level, the win rate with a 95% interval,\n"
    "the share of moves by kind, games per second and, for the strong engine, decision times.\n"
    "\n"
    "  games per level                 1 to 100000000 (default 2000)\n"
    "  seed                            the run's seed (default 1); every game gets its own from it\n"
    "  --engine classic|strong         the engine deciding each turn (default classic)\n"
    "  --strong-level certain|probabilities|tiebreaks|endgame\n"
    "                                  how much of the strong engine plays (default endgame;\n"
    "                                  implies --engine strong)\n"
    "  --levels beginner,intermediate,expert\n"
    "                                  the levels to play (default all three)\n"
    "  --rule game|published           game: a mine under the first uncover moves to the top-left\n"
    "                                  square (the game's own rule, the default); published: the\n"
    "                                  layout is drawn among the squares other than the first\n"
    "                                  uncovered one (the rule of most published win rates)\n"
    "  --jobs N                        threads, 1 to 64 (same figures for every N)\n"
    "  --results FILE                  also write each game's outcome, one line per level: the level,\n"
    "                                  then W or L per game in order (for paired comparisons:\n"
    "                                  scripts/paired_outcomes.py)\n"
    "  --shard K/N                     play only the K-th of N equal parts of each level's run (games\n"
    "                                  (K-1)*G/N+1 to K*G/N, the same games as in the whole run)\n"
    "  --part FILE                     also write the counts of this part (or whole run) to FILE, '-'\n"
    "                                  standard output (the table then goes to standard error);\n"
    "                                  --merge adds the parts up into the whole run's table\n"
    "  --losses                        strong engine, --jobs 1: also print, per level, where the lost\n"
    "                                  games were lost (the stage and the side of the frontier of\n"
    "                                  their last guess) against all the guesses made there\n"
    "  --first X,Y                     strong engine: the first uncover (default the bottom-right corner)\n"
    "  --tolerance P                   strong engine: guess candidates at most P above the safest\n"
    "  --candidates N                  strong engine: candidates weighed by look-ahead\n"
    "  --search-depth 0|1|2            strong engine: how deep those candidates are weighed (0: by the\n"
    "                                  safest square now, 1: an exact expectimax of one step, 2: of two)\n"
    "  --search-candidates N           strong engine: guesses weighed after each number at depth 2\n"
    "  --search-budget N               strong engine: enumeration nodes of one guess's two-step search\n"
    "  --no-relocation-prior           strong engine: ignore the game's move of a mine to the top left\n"
    "                                  (always so with --rule published)\n"
    "  --dead-squares avoid|allow      strong engine: pass over guesses whose number is already known\n"
    "                                  (default avoid)\n"
    "  --fifty-fifties off|weigh|early|early-only\n"
    "                                  strong engine: weigh each number a guess can show by 1/2 per\n"
    "                                  unavoidable 50/50 it leaves (weigh), and guess extended 50/50s\n"
    "                                  first when no square is safe (early: both; early-only, the\n"
    "                                  default)\n"
    "  --progress-weight W             strong engine: weight of the expected new safe squares in a guess\n"
    "  --no-progress-factor F          strong engine: a guess deciding nothing costs F x the safest's risk\n"
    "  --endgame-arrangements N        strong engine: the endgame search's most arrangements (up to 256)\n"
    "  --endgame-budget N              strong engine: arrangements the endgame search may look at\n"
    "  --think-ms T                    strong engine: think mode, at most T ms per guess playing the best\n"
    "                                  candidates out on drawn layouts (default 0: off)\n"
    "  --think-playouts N              strong engine: think mode, at most N layouts per guess (default 0:\n"
    "                                  no limit but --think-ms; alone, the choice no longer depends on speed)\n"
    "  --think-candidates N            strong engine: candidates the think mode plays out (2 to 16, default 4)\n"
    "  --think-margin Z                strong engine: the engine's own choice stays unless another candidate\n"
    "                                  won Z standard deviations more of the same layouts (default 1)\n"
    "  --merge FILE...                 instead of playing: the --part files of one run (--results FILE:\n"
    "                                  also its outcomes), or demineur-batch --desktop sim --csv files of\n"
    "                                  one run (--games G: its size; --csv FILE: its rows), added up into\n"
    "                                  the figures the whole run prints on one machine\n"
    "  --help                          this text\n";

int Usage()
{
    std::fputs(kHelp, stderr);
    return 2;
}

// What an option with a value sets; false when the value is not one it takes.
bool ValueOption(const std::string& arg, const std::string& v, Settings& s)
{
    if (arg == "--engine") {
        s.strong = v == "strong";
        return v == "classic" || v == "strong";
    }
    if (arg == "--strong-level") {
        s.strong = true;
        const char* names[] = {"certain", "probabilities", "tiebreaks", "endgame"};
        for (int l = 0; l < 4; ++l)
            if (v == names[l]) {
                s.engine.level = static_cast<StrongSettings::Level>(l);
                return true;
            }
        return false;
    }
    if (arg == "--levels") {
        s.levels.clear();
        const char* names[] = {"beginner", "intermediate", "expert"};
        for (int l = 0; l < 3; ++l)
            if (v.find(names[l]) != std::string::npos) s.levels.push_back(l);
        return !s.levels.empty();
    }
    if (arg == "--rule") {
        s.rule = v == "published" ? FirstUncoverRule::DrawAmongOthers : FirstUncoverRule::MoveToTopLeft;
        return v == "game" || v == "published";
    }
    if (arg == "--first")
        return std::sscanf(v.c_str(), "%d,%d", &s.engine.firstX, &s.engine.firstY) == 2 && s.engine.firstX >= 0 &&
               s.engine.firstY >= 0;
    if (arg == "--jobs") {
        s.jobs = std::atoi(v.c_str());
        return s.jobs >= 1 && s.jobs <= 64;
    }
    if (arg == "--fifty-fifties") {
        s.engine.weighFiftyFifties = v == "weigh" || v == "early";
        s.engine.fiftyFiftiesEarly = v == "early" || v == "early-only";
        return v == "off" || v == "weigh" || v == "early" || v == "early-only";
    }
    if (arg == "--dead-squares") {
        s.engine.avoidDeadSquares = v == "avoid";
        return v == "avoid" || v == "allow";
    }
    if (arg == "--endgame-arrangements") {
        s.engine.endgameMaxArrangements = std::atoi(v.c_str());
        return s.engine.endgameMaxArrangements >= 1 && s.engine.endgameMaxArrangements <= 256;
    }
    if (arg == "--endgame-budget") {
        s.engine.endgameBudget = std::atoll(v.c_str());
        return s.engine.endgameBudget >= 1;
    }
    if (arg == "--think-ms") {
        s.strong = true;
        s.engine.thinkMs = std::atoi(v.c_str());
        return s.engine.thinkMs >= 0 && s.engine.thinkMs <= 600000;
    }
    if (arg == "--think-playouts") {
        s.strong = true;
        s.engine.thinkPlayouts = std::atoi(v.c_str());
        return s.engine.thinkPlayouts >= 0 && s.engine.thinkPlayouts <= 1000000;
    }
    if (arg == "--think-candidates") {
        s.engine.thinkCandidates = std::atoi(v.c_str());
        return s.engine.thinkCandidates >= 2 && s.engine.thinkCandidates <= 16;
    }
    if (arg == "--think-margin") {
        char* end = nullptr;
        s.engine.thinkMargin = std::strtod(v.c_str(), &end);
        return end != v.c_str() && *end == '\0' && s.engine.thinkMargin >= 0;
    }
    if (arg == "--progress-weight") s.engine.progressWeight = std::atof(v.c_str());
    if (arg == "--no-progress-factor") s.engine.noProgressFactor = std::atof(v.c_str());
    if (arg == "--tolerance") s.engine.guessTolerance = std::atof(v.c_str());
    if (arg == "--candidates") s.engine.progressCandidates = std::atoi(v.c_str());
    if (arg == "--search-depth") {
        s.engine.guessSearchDepth = std::atoi(v.c_str());
        return s.engine.guessSearchDepth >= 0 && s.engine.guessSearchDepth <= 2;
    }
    if (arg == "--search-candidates") {
        s.engine.searchCandidates = std::atoi(v.c_str());
        return s.engine.searchCandidates >= 1;
    }
    if (arg == "--search-budget") {
        s.engine.searchBudget = std::atoll(v.c_str());
        return s.engine.searchBudget >= 1;
    }
    if (arg == "--results") s.results = v;
    return arg == "--tolerance" || arg == "--candidates" || arg == "--results" || arg == "--progress-weight" ||
           arg == "--no-progress-factor";
}

// The options that split a run among machines (and change no game):
// false when the value is not one they take.
bool SplitOption(const std::string& arg, const std::string& v, Settings& s)
{
    if (arg == "--part") {
        s.partPath = v;
        return !v.empty();
    }
    int k = 0;
    int n = 0;
    char end = 0;
    if (std::sscanf(v.c_str(), "%d/%d%c", &k, &n, &end) != 2 || k < 1 || k > n) return false;
    s.part = k;
    s.parts = n;
    return true;
}

// The arguments that make a run what it is, for its part file: all but
// those that only say where it plays and where its outcomes go.
std::string RunOptions(int argc, char** argv)
{
    std::string options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--shard" || arg == "--part" || arg == "--jobs" || arg == "--results") {
            ++i;
            continue;
        }
        if (!options.empty()) options += ' ';
        options += arg;
    }
    return options;
}

// The command line into s: -1 to go on, else the exit code.
int ParseArguments(int argc, char** argv, Settings& s)
{
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--shard" || arg == "--part") {
            if (i + 1 >= argc || !SplitOption(arg, argv[i + 1], s)) return Usage();
            ++i;
        } else if (arg == "--no-relocation-prior") {
            s.engine.relocationPrior = false;
        } else if (arg == "--losses") {
            s.losses = true;
        } else if (arg.starts_with("--")) {
            if (i + 1 >= argc || !ValueOption(arg, argv[i + 1], s)) return Usage();
            ++i;
        } else if (positional == 0) {
            s.games = std::strtol(arg.c_str(), nullptr, 10);
            ++positional;
        } else if (positional == 1) {
            s.seed = std::strtoull(arg.c_str(), nullptr, 10);
            ++positional;
        } else {
            return Usage();
        }
    }
    if (s.games < 1 || s.games > 100000000 || s.parts > s.games) return Usage();
    s.runOptions = RunOptions(argc, argv);
    // A lost game is put down to its last guess, which needs its guesses
    // and its end in the order they were played: one thread.
    if (s.losses && (!s.strong || s.jobs != 1)) {
        std::fputs("demineur_strength: --losses needs --engine strong and --jobs 1\n", stderr);
        return 2;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--merge") return MergeCommand(argc, argv, 2);
    Settings s;
    if (const int code = ParseArguments(argc, argv, s); code >= 0) return code;
    const char* names[] = {"beginner", "intermediate", "expert"};
    FILE* results = s.results.empty() ? nullptr : std::fopen(s.results.c_str(), "w");
    if (!s.results.empty() && results == nullptr) {
        std::fprintf(stderr, "demineur_strength: cannot write %s\n", s.results.c_str());
        return 2;
    }
    // The part's counts, for merging; on standard output the table moves
    // to standard error, so that a remote part's output is its part file.
    const bool partToStdout = s.partPath == "-";
    FILE* part = s.partPath.empty() ? nullptr : partToStdout ? stdout : std::fopen(s.partPath.c_str(), "w");
    if (!s.partPath.empty() && part == nullptr) {
        std::fprintf(stderr, "demineur_strength: cannot write %s\n", s.partPath.c_str());
        return 2;
    }
    FILE* const table = partToStdout ? stderr : stdout;
    PartRun run;
    run.games = s.games;
    run.seed = s.seed;
    run.strong = s.strong;
    run.options = s.runOptions;
    run.part = s.part;
    run.parts = s.parts;
    ShardRange(s.games, s.part, s.parts, run.firstGame, run.lastGame);
    if (part != nullptr) WritePartHeader(part, run);
    PrintTableHeader(table, s.strong);
    std::vector<std::pair<const char*, LossBreakdown>> breakdowns;
    for (int level : s.levels) {
        std::string outcomes;
        LossBreakdown losses(EngineFor(s));
        const LevelCounts t = Play(s, level, outcomes, s.losses ? &losses : nullptr);
        if (results != nullptr) std::fprintf(results, "%s %s\n", names[level], outcomes.c_str());
        if (part != nullptr) WritePartLevel(part, PartLevel{names[level], outcomes, t}, s.strong);
        PrintRow(table, names[level], t, s.strong);
        if (s.losses) breakdowns.emplace_back(names[level], std::move(losses));
    }
    for (const auto& [level, losses] : breakdowns) losses.Print(table, level);
    if (results != nullptr && std::fclose(results) != 0) return 1;
    if (part != nullptr) {
        WritePartEnd(part);
        if (partToStdout ? std::fflush(part) != 0 || std::ferror(part) != 0 : std::fclose(part) != 0) {
            std::fprintf(stderr, "demineur_strength: cannot write %s\n", s.partPath.c_str());
            return 1;
        }
    }
    return 0;
}
