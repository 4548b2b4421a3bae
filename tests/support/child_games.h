// SPDX-License-Identifier: MIT
// The winmine.exe processes that this test program has started, itself or
// through the X11 desktop: found as its own children in /proc, and ended by
// their process ids at the end of each test.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Every process running the program at path (symbolic links resolved) whose
// DISPLAY is display, children of this process or not: a game outlives the
// program that started it. An empty display matches every process.
std::vector<pid_t> GamesOnDisplay(const std::string& path, const std::string& display);

// Children of this process whose program is winmine.exe and that still run.
std::vector<pid_t> RunningChildGames();
// The current folder of a process, empty when it cannot be read.
std::string CurrentFolderOf(pid_t pid);
// Starts winmine.exe from this program's folder with the given arguments.
pid_t StartChildGame(const std::vector<std::string>& arguments);
// Ends the given child processes (SIGTERM, then SIGKILL after a while) and
// collects them.
void EndChildGames(const std::vector<pid_t>& pids);
