// SPDX-License-Identifier: MIT
// CreateProcessA, CloseHandle and GetWindowsDirectoryA for the X11 desktop,
// on plain POSIX calls.
//
// The search for a program given by a bare name follows Windows where Unix
// allows it: the program's own folder first, then the folder where an
// installed copy keeps its helper programs (found from the program's own
// folder, so that an install into any prefix works), then the absolute
// entries of PATH. The current folder is never searched, neither implicitly nor through
// an empty or relative PATH entry: on Unix that is a known way to make a
// program run someone else's file.
//
// Children are reaped without a SIGCHLD handler (which would belong to the
// whole program): a detached thread per started child waits for that pid
// alone (never for -1, so that children started by other parts of the
// program are left to them) and collects it the moment it ends, so a game
// killed during a batch leaves no zombie. Every started child also stays on
// a list, and each call here collects the ones of that list that have ended
// (waitpid with WNOHANG on their own pids), in case the thread could not be
// started; the X11 desktop also collects them when a window is destroyed. A
// child that outlives this object is adopted by the system when the program
// ends, as on Windows the game outlives the player.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/win_types.h"

// The words of a command line: separated by blanks (spaces and tabs); a pair
// of double quotes keeps blanks inside one word and is removed. No shell is
// involved, so no other character has a meaning.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The folder of the running program (from /proc/self/exe), without a
// trailing '/'; empty when it cannot be found.
std::string OwnProgramFolder();

// The file that a command line's first word names: a word with a '/' as it
// stands; a bare name in ownFolder, then in each absolute entry of
// pathVariable. Only regular files that we may execute count. Empty when
// nothing is found.
std::string FindProgram(std::string_view word, const std::string& ownFolder, const char* pathVariable);
// The same with installedFolder searched between ownFolder and PATH (left
// out when empty).
std::string FindProgram(std::string_view word, const std::string& ownFolder, const std::string& installedFolder,
                        const char* pathVariable);

// Where the install puts the programs we start (winmine.exe), for a program
// whose own folder is ownFolder: ownFolder joined with the path from the
// installed programs' folder to the helpers' folder that the build was
// configured with ("../libexec/demineur" for the usual layout). Empty when
// ownFolder is, or when the build names no such path.
std::string InstalledHelperFolder(const std::string& ownFolder);

class UnixProcesses {
public:
    // Win32 meanings: applicationName, when given, is the file to run (no
    // search); the command line gives the arguments, its first word being
    // the program's name. currentDirectory null keeps ours; a directory that
    // cannot be entered fails the start. inheritHandles FALSE closes every
    // descriptor above stderr in the child. Handles: the process handle is
    // the pid, the thread handle the pid with bit 32 set.
    WinBool CreateProcessA(const char* applicationName, const char* commandLine, WinBool inheritHandles,
                           const char* currentDirectory, ProcessInformation* processInformation);
    WinBool CloseHandle(SysHandle handle);
    // $WINDIR when set and not empty, else the program's own folder.
    std::uint32_t GetWindowsDirectoryA(char* buffer, std::uint32_t size);
    // Why the last CreateProcessA failed, as Win32 says it: ERROR_FILE_NOT_FOUND
    // (no such program in the search), ERROR_DIRECTORY (no such folder to
    // start in), ERROR_ACCESS_DENIED (not allowed), 0 for anything else.
    std::uint32_t LastError() const { return lastError_; }

    // Collects the started children that have ended.
    void ReapEnded();

private:
    std::uint32_t lastError_ = 0;
    std::vector<pid_t> running_;
    std::unordered_set<SysHandle> openHandles_;
};
