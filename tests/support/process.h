// SPDX-License-Identifier: MIT
// Programs that the tests start and end: one way to start a process, one
// way to wait for its end, one way to end it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ProcessOptions {
    // Each entry sets a variable, or removes it when its value is empty
    // (std::nullopt); the rest of this process's environment is passed on.
    std::map<std::string, std::optional<std::string>> environment;
    std::FILE* out = nullptr; // standard output; inherited when null
    std::FILE* err = nullptr; // standard error; inherited when null
    bool quiet = false;       // standard error to /dev/null (when err is null)
    bool noInput = false;     // standard input from /dev/null
    bool searchPath = false;  // argv[0] is looked up in PATH
};

// Starts argv[0] with the arguments argv; -1 when it cannot be started.
pid_t StartProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// Waits at most `bound` for a child of this process to end and collects it:
// its exit status, 128 + the signal that ended it, or -1 when it still runs
// (or is not a child of this process).
int WaitForExit(pid_t pid, std::chrono::milliseconds bound);

// Ends a process, a child of this one or a process that a child started:
// SIGTERM, then SIGKILL when it has not ended after `grace`. Collects it
// when it is a child of this process. Nothing happens for pid <= 0.
void EndProcess(pid_t pid, std::chrono::milliseconds grace = std::chrono::seconds(5));

// A program started for a test and ended with it (SIGKILL when it still
// runs when the test is over).
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }
    bool Running() const;
    void Signal(int signal) const;
    // As WaitForExit; a process that has ended is not ended again.
    int WaitForExit(std::chrono::milliseconds bound);

private:
    pid_t pid_ = -1;
    bool collected_ = false;
};

struct ProgramRun {
    int exitCode = -1; // -1 when it did not exit normally (killed, timed out)
    std::string out;   // standard output
    std::string err;   // standard error
};

// Runs `program` with `args` to its end, with its output captured and its
// input from /dev/null (see ProcessOptions for `environment`). The program
// is killed after timeoutSeconds so that a hang fails the test instead of
// stopping the run.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::optional<std::string>>& environment = {},
                      int timeoutSeconds = 120);
