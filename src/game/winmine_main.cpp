// SPDX-License-Identifier: MIT
#include "game/winmine_main.h"

#include <cstdio>
#include <optional>
#include <random>

namespace {

// Carries a front from its arguments to its window: a parse error, --help or --version answers at
// once, and otherwise run receives the options and a seed, which FreshSeed builds from two random
// draws, the first shifted into the high 32 bits.
std::uint64_t FreshSeed()
{
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

} // namespace

int RunWinmine(const std::string& programName, const std::string& version, const std::vector<std::string>& args,
               const std::function<int(const WinmineOptions& options, std::uint64_t seed)>& run)
{
    std::string error;
    const std::optional<WinmineOptions> options = ParseWinmineOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "%s: %s (see %s --help)\n", programName.c_str(), error.c_str(), programName.c_str());
        return 2;
    }
    // Comes before --version, so giving both prints only the usage.
    if (options->help) {
        std::fputs(WinmineUsage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("%s %s\n", programName.c_str(), version.c_str());
        return 0;
    }
    return run(*options, options->seed.value_or(FreshSeed()));
}
