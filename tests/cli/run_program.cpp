// SPDX-License-Identifier: MIT
#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Runs a program as a child process and hands back its exit code and everything it printed. The
// child writes straight into two temporary files, which the parent reads only once waiting is
// over, so output printed before a timeout kill is still returned. Captured text can then be split
// into lines for checking.
std::string ReadWhole(std::FILE* file)
{
    std::string text;
    // The child's writes moved the file offset it shares with this stream, so reading would
    // otherwise start at the end.
    std::rewind(file);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

} // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::optional<std::string>>& environment, int timeoutSeconds)
{
    ProgramRun run;
    // Files rather than pipes: nothing can block on a full pipe.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (out == nullptr || err == nullptr) return run;

    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer into argvText, which must stay unchanged until execv.
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fileno(out), STDOUT_FILENO);
        dup2(fileno(err), STDERR_FILENO);
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, STDIN_FILENO);
        for (const auto& [name, value] : environment) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        execv(program.c_str(), argv.data());
        // Reached only if execv fails; _exit skips the exit handlers and stdio flushing inherited
        // from the parent.
        _exit(127);
    }
    if (pid > 0) {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        pid_t done = 0;
        while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Still 0 means the deadline passed; the second waitpid reaps the killed child, and
        // exitCode stays -1.
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        } else if (done == pid && WIFEXITED(status)) {
            run.exitCode = WEXITSTATUS(status);
        }
    }
    run.out = ReadWhole(out);
    run.err = ReadWhole(err);
    std::fclose(out);
    std::fclose(err);
    return run;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // "a\n\nb\n" gives "a", "", "b": blank lines count, a final newline adds none.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
