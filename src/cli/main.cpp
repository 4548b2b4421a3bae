// SPDX-License-Identifier: MIT
// demineur-batch: the batch runner without the window. Log lines on
// standard output (standard error when the CSV rows take standard output),
// exactly as the window's log shows them; a progress bar on standard error
// when it is a terminal.
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_runner.h"
#include "batch/display_check.h"
#include "cli/csv_report.h"
#include "cli/desktop_choice.h"
#include "cli/exit_status.h"
#include "cli/options.h"
#include "cli/progress_bar.h"
#include "cli/sim_batch.h"
#include "core/log_format.h"
#include "core/split_mix64.h"
#include "core/windows_1252.h"
#include "strong/strong_turns.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <signal.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

// The signal that asked the batch to stop (SIGINT or SIGTERM), 0 while none
// did. The first one stops the batch after the game in play; the second
// ends the program at once, as the signal does by default.
// Read by the batch's threads as well: an atomic that is lock-free, so
// that the handler may write it.
std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler writes g_stopSignal");

#ifdef _WIN32
extern "C" void OnStopSignal(int signal)
{
    if (g_stopSignal.load() != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_stopSignal.store(signal);
    std::signal(signal, OnStopSignal); // the C runtime resets it at each call
}
#else
// A process that stops a program by signalling it and then its whole
// process group delivers one request twice, a moment apart: a repeat from
// the same sender within kSameRequestMs is that request, not a second one,
// so that the stop line and the summary still reach their reader. Ctrl+C
// twice comes from the terminal, no process, and still ends the program.
constexpr long long kSameRequestMs = 1000;
std::atomic<pid_t> g_stopSender{0};
std::atomic<long long> g_stopAtMs{0};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<long long>::is_always_lock_free,
              "the signal handler writes the first stop's sender and time");

long long MonotonicMsInHandler()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now); // async-signal-safe
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

extern "C" void OnStopSignal(int signal, siginfo_t* info, void*)
{
    const pid_t sender = info != nullptr && info->si_code == SI_USER ? info->si_pid : 0;
    const long long now = MonotonicMsInHandler();
    if (g_stopSignal.load() != 0) {
        if (sender != 0 && sender == g_stopSender.load() && now - g_stopAtMs.load() < kSameRequestMs) return;
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_stopSender.store(sender);
    g_stopAtMs.store(now);
    g_stopSignal.store(signal);
}
#endif

void CatchStopSignals()
{
#ifdef _WIN32
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
#else
    struct sigaction action {};
    action.sa_sigaction = OnStopSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A results file that reaches the size limit fails its write (EFBIG)
    // and says so, instead of the program being killed without a word.
    signal(SIGXFSZ, SIG_IGN);
#endif
}

// Standard output written whole, or the error on standard error.
bool StandardOutputWritten()
{
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
    const int error = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "demineur-batch: cannot write to standard output: %s\n", std::strerror(error));
    return false;
}

int UsageError(const std::string& error)
{
    std::fprintf(stderr, "demineur-batch: %s\nTry 'demineur-batch --help'.\n", error.c_str());
    return 2;
}

// The decimal separator of the user's regional settings; '.' when they
// cannot be read.
char UserDecimalSeparator()
{
    try {
        return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::exception&) {
        return '.';
    }
}

// Log lines are Windows-1252 bytes, as the window shows them; a terminal
// here speaks UTF-8. The Windows console takes the bytes as they are. A bar
// on the same terminal is wiped first, so the line does not follow it.
void PrintLine(std::FILE* out, const std::string& line, ProgressBar* barOnSameTerminal)
{
    if (barOnSameTerminal != nullptr) barOnSameTerminal->Clear();
#ifdef _WIN32
    const std::string& text = line;
#else
    const std::string text = Windows1252ToUtf8(line);
#endif
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedOptions parsed = ParseBatchOptions(args);
    if (!parsed.error.empty()) return UsageError(parsed.error);
    const BatchOptions& options = parsed.options;
    if (options.help) {
        std::fputs(BatchUsage().c_str(), stdout);
        return StandardOutputWritten() ? 0 : 1;
    }
    if (options.version) {
        std::puts("demineur-batch " DEMINEUR_VERSION);
        return StandardOutputWritten() ? 0 : 1;
    }
    CatchStopSignals();
    SetLogDecimalSeparator(UserDecimalSeparator());

    std::uint64_t seed = 0;
    if (options.desktop == BatchOptions::DesktopKind::Sim) {
        seed = options.seed ? *options.seed
                            : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) %
                                  1000000007u;
        if (!options.seed)
            std::fprintf(stderr, "demineur-batch: sim seed %llu (--seed replays this run)\n",
                         static_cast<unsigned long long>(seed));
    }
    // The results file is opened before anything is played, so that a name
    // that cannot be written costs no games, but it is only emptied when the
    // first game is over: a run that cannot play leaves it as it was.
    CsvReport csv;
    if (!options.csvPath.empty()) {
        static const char* const kLevels[] = {"beginner", "intermediate", "expert"};
        std::string error;
        const std::optional<std::uint64_t> csvSeed =
            options.desktop == BatchOptions::DesktopKind::Sim ? std::optional<std::uint64_t>(seed) : std::nullopt;
        if (!csv.Open(options.csvPath, kLevels[options.levelIndex], csvSeed, options.games, error)) {
            std::fprintf(stderr, "demineur-batch: %s\n", error.c_str());
            return 2;
        }
    }
    // Reported once the batch is over, whatever ended it: the rows written
    // so far stay in the file either way.
    const auto closeCsv = [&csv]() {
        std::string error;
        if (csv.Close(error)) return true;
        std::fprintf(stderr, "demineur-batch: %s\n", error.c_str());
        return false;
    };

    // With --csv - the rows take standard output and the log goes beside
    // the progress bar.
    std::FILE* const logOut = options.csvPath == "-" ? stderr : stdout;
    const bool barOn = isatty(fileno(stderr)) != 0;
    const bool clearBar = barOn && (logOut == stderr || isatty(fileno(stdout)) != 0);
    // A log that cannot be written stops the batch: nobody would see it.
    std::atomic<bool> logLost{false};
    const auto stopRequested = [&logLost] { return g_stopSignal.load() != 0 || logLost.load(); };

    // With --jobs or --shard every game gets seeds of its own, from --seed
    // and its number in the run; without them the run plays one game after
    // another from one generator, as it always has.
    const bool perGameSeeds = options.jobs.has_value() || options.shard.has_value();
    std::int64_t firstGame = 1;
    std::int64_t lastGame = options.games;
    if (options.shard) ShardRange(options.games, options.shard->first, options.shard->second, firstGame, lastGame);
    ProgressBar bar(stderr, lastGame - firstGame + 1);

    BatchCallbacks callbacks;
    // Each line is flushed as it is written: a file or a pipe shows a wait's
    // line while the batch waits, and a line the program dies with is not
    // lost in its buffer.
    callbacks.log = [&](const std::string& line) {
        PrintLine(logOut, line, clearBar ? &bar : nullptr);
        if (std::fflush(logOut) != 0 || std::ferror(logOut) != 0) logLost = true;
    };
    if (options.trace)
        callbacks.trace = callbacks.log;
    else
        callbacks.trace = [](const std::string&) {};
    // A batch that cannot begin is an error of the program's: its one line
    // goes to standard error, as "demineur-batch: another batch is ...".
    callbacks.notBegun = [&](const std::string& line) {
        std::string text = line;
        if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        PrintLine(stderr, "demineur-batch: " + text, barOn ? &bar : nullptr);
    };
    const bool csvOn = !options.csvPath.empty();
    const auto batchStart = std::chrono::steady_clock::now();
    if (barOn || csvOn) {
        callbacks.gameFinished = [&](const GameReport& report) {
            if (csvOn) {
                // A shard's rows carry the games' numbers in the whole run,
                // so that the parts' files merge into one.
                GameReport row = report;
                row.number += firstGame - 1;
                csv.Write(row, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                     batchStart)
                                   .count());
            }
            if (barOn) bar.Update(report.number, report.wonSoFar);
        };
    }
    const auto prepareSolver = [&options](TMinesweeperAI& solver) {
        if (options.engine != BatchOptions::Engine::Strong) return;
        StrongSettings settings;
        settings.thinkMs = options.thinkMs;
        settings.thinkPlayouts = options.thinkPlayouts;
        UseStrongEngine(solver, settings);
    };

    BatchOutcome outcome;
    if (perGameSeeds) {
        SimBatchSettings settings;
        settings.seed = seed;
        settings.runGames = options.games;
        settings.firstGame = firstGame;
        settings.lastGame = lastGame;
        settings.levelIndex = options.levelIndex;
        settings.jobs = options.jobs.value_or(1);
        settings.prepareSolver = prepareSolver;
        settings.stopRequested = stopRequested;
        outcome = RunSimBatch(settings, callbacks);
    } else {
        ChosenDesktop chosen = ChooseDesktop(options.desktop, StreamSeed(seed, SeedStream::Mines));
        if (!chosen.desktop) {
            std::fprintf(stderr, "demineur-batch: %s\n", chosen.error.c_str());
            closeCsv();
            return 1;
        }
        // Checked before the game is looked for: on such a screen no game
        // could be read, and every game would be given up.
        if (const std::string problem = DisplayColourProblem(*chosen.desktop); !problem.empty()) {
            std::fprintf(stderr, "demineur-batch: %s\n", problem.c_str());
            closeCsv();
            return 1;
        }
        BatchSettings settings;
        settings.games = options.games;
        settings.levelIndex = options.levelIndex;
        settings.prepareSolver = prepareSolver;
        settings.stopRequested = stopRequested;
        RandomIndexSource random = options.desktop == BatchOptions::DesktopKind::Sim
                                       ? SeededRandom(StreamSeed(seed, SeedStream::Solver))
                                       : ClockSeededRandom();
        outcome = RunBatch(*chosen.desktop, settings, callbacks, std::move(random));
    }
    bar.Finish();
    // The bar counted real time, while a sim desktop's summary counts its
    // virtual clock: say so where both were shown, so they do not seem to
    // disagree.
    if (bar.EverDrawn() && options.desktop == BatchOptions::DesktopKind::Sim)
        std::fputs("demineur-batch: sim times in the summary are virtual; the bar counted real time\n", stderr);
    const bool outputWritten = StandardOutputWritten();
    const bool csvComplete = closeCsv();
    if (!outputWritten) return 1;
    if (const int stopSignal = g_stopSignal.load(); stopSignal != 0) return 128 + stopSignal;
    const int status = ExitStatus(outcome.end);
    return status == 0 && !csvComplete ? 1 : status;
}
