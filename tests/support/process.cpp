// SPDX-License-Identifier: MIT
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "support/wait.h"

// Starts processes with a chosen environment and streams, waits for them within a time bound, and
// ends them. StartProcess does the spawning; ChildProcess holds one such process and kills it on
// destruction unless its WaitForExit has collected it; RunProgram runs a ChildProcess with
// temporary files for its output. An exit status can be collected only once, and the system may
// then reuse the process id, so collected_ keeps later calls away from it.
extern char** environ;

namespace {

// This process's environment with the overrides applied, as NAME=VALUE.
std::vector<std::string> Environment(const std::map<std::string, std::optional<std::string>>& overrides)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // Every overridden name is dropped here and only those with a value are added back below,
        // so an override without a value unsets the variable.
        if (!overrides.contains(text.substr(0, text.find('=')))) entries.push_back(text);
    }
    for (const auto& [name, value] : overrides)
        if (value) entries.push_back(name + "=" + *value);
    return entries;
}

// The pointers lead into the strings of words, so words must stay alive and unchanged until the
// spawn call returns. The closing null marks the end of the array for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A zombie has ended; only its parent's collecting is missing.
bool Ended(pid_t pid)
{
    // Signal 0 sends nothing; it only asks whether the process can be signalled.
    if (kill(pid, 0) != 0) return true;
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    // The state letter stands two places after the last ')', as in "42 (a) b) Z 7". A text without
    // it counts as not ended.
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

std::string ReadWhole(std::FILE* file)
{
    std::string text;
    // The child wrote through a duplicate of this file's descriptor, which shares its offset, so
    // reading must first go back to the start.
    std::rewind(file);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

} // namespace

pid_t StartProcess(const std::vector<std::string>& argv, const ProcessOptions& options)
{
    // The spawn below uses words[0], so an empty argv has to stop here.
    if (argv.empty()) return -1;
    std::vector<std::string> words = argv;
    std::vector<std::string> environment = Environment(options.environment);
    const std::vector<char*> argvPointers = Pointers(words);
    const std::vector<char*> envPointers = Pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.noInput) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (options.out != nullptr) posix_spawn_file_actions_adddup2(&actions, fileno(options.out), STDOUT_FILENO);
    // A given err file takes precedence over quiet; with neither, the child keeps this process's
    // standard error.
    if (options.err != nullptr)
        posix_spawn_file_actions_adddup2(&actions, fileno(options.err), STDERR_FILENO);
    else if (options.quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error =
        options.searchPath
            ? posix_spawnp(&pid, words[0].c_str(), &actions, nullptr, argvPointers.data(), envPointers.data())
            : posix_spawn(&pid, words[0].c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

int WaitForExit(pid_t pid, std::chrono::milliseconds bound)
{
    if (pid <= 0) return -1;
    int status = 0;
    pid_t answer = 0;
    WaitUntil(bound, [&] {
        answer = waitpid(pid, &status, WNOHANG);
        // 0 means the child is still running. Anything else ends the wait: its id once it has been
        // collected, or -1 for an error such as a process that is not our child.
        return answer != 0;
    });
    if (answer != pid) return -1;
    // Death by a signal is reported as 128 plus its number, so SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Works for children and for other processes alike: it asks with SIGTERM, polls until the process
// is gone, and sends SIGKILL only when grace runs out.
void EndProcess(pid_t pid, std::chrono::milliseconds grace)
{
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    const bool ended = WaitUntil(grace, [pid] {
        const pid_t answer = waitpid(pid, nullptr, WNOHANG); // collects a child of ours
        // Collected here, or not ours to collect (started by a child, or
        // already collected elsewhere, as the X11 desktop collects the games
        // it started) and gone.
        return answer == pid || (answer < 0 && errno == ECHILD && Ended(pid));
    });
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0); // fails at once for a process that is not ours
    }
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ProcessOptions& options)
    : pid_(StartProcess(argv, options))
{
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !collected_) {
        kill(pid_, SIGKILL);
        // Collects the killed child, which would otherwise stay a zombie for as long as this
        // process runs.
        waitpid(pid_, nullptr, 0);
    }
}

bool ChildProcess::Running() const
{
    return pid_ > 0 && !collected_ && waitpid(pid_, nullptr, WNOHANG) == 0;
}

void ChildProcess::Signal(int signal) const
{
    if (pid_ > 0 && !collected_) kill(pid_, signal);
}

int ChildProcess::WaitForExit(std::chrono::milliseconds bound)
{
    if (collected_) return -1;
    // The :: reaches the free function, which this member's name hides.
    const int status = ::WaitForExit(pid_, bound);
    // After a time-out the child stays uncollected, so the caller can wait again and the
    // destructor still kills it.
    if (status >= 0) collected_ = true;
    return status;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::optional<std::string>>& environment, int timeoutSeconds)
{
    ProgramRun run;
    // Files rather than pipes: nothing can block on a full pipe.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // Without both files the program is not started, and run goes back as it was constructed.
    if (out != nullptr && err != nullptr) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        ProcessOptions options;
        options.environment = environment;
        options.out = out;
        options.err = err;
        options.noInput = true;
        ChildProcess child(argv, options);
        const int status = child.WaitForExit(std::chrono::seconds(timeoutSeconds));
        // Killed by a signal or still running: no exit code (the child is
        // killed as it goes out of scope).
        if (status >= 0 && status < 128) run.exitCode = status;
        // After a time-out the child may still be writing, so this holds the output up to now.
        run.out = ReadWhole(out);
        run.err = ReadWhole(err);
    }
    if (out != nullptr) std::fclose(out);
    if (err != nullptr) std::fclose(err);
    return run;
}
