// SPDX-License-Identifier: MIT
#include "platform/x11/unix_processes.h"

#include "platform/win_values.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

constexpr SysHandle kThreadHandleBit = SysHandle{1} << 32;
static_assert(sizeof(SysHandle) >= 8, "process handles keep the thread bit above a 32-bit pid");

bool IsExecutableFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The environment of a program we start: ours, with a startup
// notification's id whose time is 0 (DESKTOP_STARTUP_ID, "..._TIME0"): no
// person's click started the program, so a window manager that honours it
// does not give the program's first window the keyboard focus.
std::vector<std::string> StartEnvironment()
{
    static std::atomic<int> starts{0};
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "DESKTOP_STARTUP_ID=", 19) != 0) environment.emplace_back(*entry);
    environment.push_back("DESKTOP_STARTUP_ID=demineur-" + std::to_string(getpid()) + "-" + std::to_string(++starts) +
                          "_TIME0");
    return environment;
}

// Starts path with args; answers the pid, or -1 with errno set.
pid_t Spawn(const std::string& path, const std::vector<std::string>& args, const char* workingDir,
            bool closeDescriptors)
{
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    int error = 0;
    // glibc's posix_spawn reports a failed file action or exec as its
    // result, so a directory that cannot be entered fails the start here
    // instead of leaving the child in our own folder.
    if (workingDir != nullptr) error = posix_spawn_file_actions_addchdir_np(&actions, workingDir);
    if (error == 0 && closeDescriptors) error = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // Without inherited handles the game gets no standard streams of ours
    // either, as a windowed program started that way on Windows: a game that
    // outlives the batch must not hold its output pipe open.
    if (error == 0 && closeDescriptors)
        error = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (error == 0 && closeDescriptors)
        error = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (error == 0 && closeDescriptors)
        error = posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> environment = StartEnvironment();
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (error == 0) error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return pid;
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true; // "" is an empty word
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

std::string OwnProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string exe(path, static_cast<std::size_t>(length));
    const std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::string InstalledHelperFolder(const std::string& ownFolder)
{
#ifdef DEMINEUR_HELPERS_FROM_BINDIR
    const std::string relative = DEMINEUR_HELPERS_FROM_BINDIR;
#else
    const std::string relative;
#endif
    if (ownFolder.empty() || relative.empty()) return {};
    return ownFolder + (ownFolder.back() == '/' ? "" : "/") + relative;
}

std::string FindProgram(std::string_view word, const std::string& ownFolder, const char* pathVariable)
{
    return FindProgram(word, ownFolder, std::string(), pathVariable);
}

std::string FindProgram(std::string_view word, const std::string& ownFolder, const std::string& installedFolder,
                        const char* pathVariable)
{
    if (word.empty()) return {};
    const std::string name(word);
    if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();

    std::vector<std::string> folders;
    if (!ownFolder.empty()) folders.push_back(ownFolder);
    // Absolute only, as the PATH entries below: never the current folder.
    if (!installedFolder.empty() && installedFolder.front() == '/') folders.push_back(installedFolder);
    std::string_view path = pathVariable != nullptr ? pathVariable : "";
    while (!path.empty()) {
        const std::size_t colon = path.find(':');
        const std::string_view entry = path.substr(0, colon);
        // Empty and relative entries name the current folder or lie below
        // it: they are left out on purpose.
        if (!entry.empty() && entry.front() == '/') folders.emplace_back(entry);
        if (colon == std::string_view::npos) break;
        path.remove_prefix(colon + 1);
    }
    for (const std::string& folder : folders) {
        const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
        if (IsExecutableFile(candidate)) return candidate;
    }
    return {};
}

WinBool UnixProcesses::CreateProcessA(const char* applicationName, const char* commandLine, WinBool inheritHandles,
                                      const char* currentDirectory, ProcessInformation* processInformation)
{
    ReapEnded();
    lastError_ = ERROR_FILE_NOT_FOUND;
    std::vector<std::string> args = SplitCommandLine(commandLine != nullptr ? commandLine : "");
    std::string program;
    if (applicationName != nullptr) {
        program = applicationName;
        if (args.empty()) args.push_back(program);
        if (!IsExecutableFile(program)) return 0;
    } else {
        if (args.empty()) return 0;
        const std::string own = OwnProgramFolder();
        program = FindProgram(args.front(), own, InstalledHelperFolder(own), std::getenv("PATH"));
        if (program.empty()) return 0;
    }

    const pid_t pid = Spawn(program, args, currentDirectory, inheritHandles == 0);
    if (pid <= 0) {
        // The program was found: what failed is the folder to start in or
        // the right to run it.
        const int error = errno;
        lastError_ = error == ENOENT || error == ENOTDIR ? ERROR_DIRECTORY
                     : error == EACCES || error == EPERM ? ERROR_ACCESS_DENIED
                                                         : 0;
        return 0;
    }
    lastError_ = 0;
    running_.push_back(pid);
    // Collected the moment it ends, whatever the program does meanwhile: a
    // thread waits for this pid alone (never for -1, so the other children
    // of the program are left to their owners). If it cannot be started,
    // ReapEnded collects the child at the next call as before.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }

    const auto processHandle = static_cast<SysHandle>(pid);
    const SysHandle threadHandle = processHandle | kThreadHandleBit;
    openHandles_.insert(processHandle);
    openHandles_.insert(threadHandle);
    if (processInformation != nullptr) {
        processInformation->hProcess = processHandle;
        processInformation->hThread = threadHandle;
        processInformation->dwProcessId = static_cast<std::uint32_t>(pid);
        processInformation->dwThreadId = static_cast<std::uint32_t>(pid); // a process's main thread has its pid
    }
    return 1;
}

WinBool UnixProcesses::CloseHandle(SysHandle handle)
{
    const bool known = openHandles_.erase(handle) > 0;
    ReapEnded();
    return known ? 1 : 0;
}

void UnixProcesses::ReapEnded()
{
    const auto ended = [](pid_t pid) {
        int status = 0;
        const pid_t result = waitpid(pid, &status, WNOHANG);
        // -1 (ECHILD): someone else collected it; nothing is left to wait for.
        return result == pid || result == -1;
    };
    running_.erase(std::remove_if(running_.begin(), running_.end(), ended), running_.end());
}

std::uint32_t UnixProcesses::GetWindowsDirectoryA(char* buffer, std::uint32_t size)
{
    const char* windir = std::getenv("WINDIR");
    const std::string folder = windir != nullptr && windir[0] != '\0' ? std::string(windir) : OwnProgramFolder();
    if (folder.empty()) return 0;
    const auto needed = static_cast<std::uint32_t>(folder.size() + 1);
    if (buffer == nullptr || size < needed) return needed; // the size needed, zero included
    std::memcpy(buffer, folder.c_str(), needed);
    return needed - 1;
}
