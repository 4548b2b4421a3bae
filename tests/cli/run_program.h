// SPDX-License-Identifier: MIT
// Runs a program to its end with its output captured, for tests of whole
// command-line programs.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct ProgramRun {
    int exitCode = -1; // -1 when it did not exit normally (killed, timed out)
    std::string out;   // standard output
    std::string err;   // standard error
};

// Runs `program` with `args`. Each entry of `environment` sets a variable,
// or removes it when its value is empty (std::nullopt). The program is
// killed after timeoutSeconds so that a hang fails the test instead of
// stopping the run.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::optional<std::string>>& environment = {},
                      int timeoutSeconds = 120);

// The lines of a text, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);
