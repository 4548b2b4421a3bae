// SPDX-License-Identifier: MIT
#include "support/child_games.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/process.h"

namespace {

// Finds game processes through /proc, and starts and ends them for the tests. One search keeps
// direct children of this process by their command name; the other takes any process whose
// executable link matches a resolved path, narrowed by DISPLAY when one is given. A process can
// end between two reads of its folder, and a failed read then drops that entry rather than
// stopping the search. Starting and ending go through StartProcess and EndProcess.
constexpr const char* kGameProgram = "winmine.exe";

// The command name and the parent of a process, from /proc/PID/stat, whose
// name field is in parentheses and may itself hold spaces or parentheses.
bool ReadStat(pid_t pid, std::string& name, pid_t& parent)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t open = text.find('(');
    // The last ')' closes the name even when the name holds one: "42 (a) b) S 7" gives the name
    // "a) b" and leaves " S 7" for the state and the parent.
    const std::size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    name = text.substr(open + 1, close - open - 1);
    std::istringstream rest(text.substr(close + 1));
    char state = 0;
    rest >> state >> parent;
    // A zombie is refused, so a game that has ended but is not yet collected does not count as
    // running.
    return static_cast<bool>(rest) && state != 'Z';
}

} // namespace

std::vector<pid_t> RunningChildGames()
{
    std::vector<pid_t> games;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string base = entry.path().filename().string();
        // Only all-digit names are process folders; the check also keeps std::stol from throwing
        // on names such as "self".
        if (base.empty() || base.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto pid = static_cast<pid_t>(std::stol(base));
        std::string name;
        pid_t parent = 0;
        // The kernel keeps 15 bytes of the name: "winmine.exe" fits.
        if (ReadStat(pid, name, parent) && parent == getpid() && name == kGameProgram) games.push_back(pid);
    }
    return games;
}

std::string CurrentFolderOf(pid_t pid)
{
    std::error_code error;
    const auto folder = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error);
    return error ? std::string() : folder.string();
}

pid_t StartChildGame(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/" +
                                  kGameProgram};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const pid_t pid = StartProcess(argv);
    // StartProcess reports failure as -1, which becomes 0 here.
    return pid > 0 ? pid : 0;
}

void EndChildGames(const std::vector<pid_t>& pids)
{
    // All are asked to end at once, then each is waited for.
    for (pid_t pid : pids) kill(pid, SIGTERM);
    // Each process gets up to three seconds of its own here, but all have been ending since the
    // loop above, so the waits overlap.
    for (pid_t pid : pids) EndProcess(pid, std::chrono::seconds(3));
}

namespace {

// The value of DISPLAY in a process's environment, or "" when unreadable.
std::string DisplayOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    // Entries in environ end in a zero byte, not a line end; 8 is the length of "DISPLAY=".
    for (std::string entry; std::getline(in, entry, '\0');)
        if (entry.starts_with("DISPLAY=")) return entry.substr(8);
    return "";
}

} // namespace

std::vector<pid_t> GamesOnDisplay(const std::string& path, const std::string& display)
{
    char resolved[PATH_MAX];
    // The exe links read below hold resolved paths, so path is resolved too; if that fails it is
    // compared as given.
    const std::string exe = realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
    std::vector<pid_t> pids;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return pids;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0') continue;
        char target[PATH_MAX];
        const std::string link = std::string("/proc/") + entry->d_name + "/exe";
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        // readlink writes no closing zero, which is why it was offered one byte less than target
        // holds.
        target[n] = '\0';
        if (exe != target) continue;
        if (!display.empty() && DisplayOf(static_cast<pid_t>(pid)) != display) continue;
        pids.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    return pids;
}
