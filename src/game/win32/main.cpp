// SPDX-License-Identifier: MIT
// winmine.exe for Windows: the stand-in game behind a Win32 window.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/win32/game_window.h"
#include "game/win32/wide_text.h"
#include "game/x11/winmine_options.h"

namespace {

// The arguments after the program name, in UTF-8, taken from the UTF-16
// command line so that no ANSI code page can spoil a title.
std::vector<std::string> CommandLineArguments()
{
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
    ::LocalFree(wide);
    return args;
}

std::uint64_t FreshSeed()
{
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

} // namespace

// A GUI program has no console of its own; the messages below reach a
// console or a file only when the caller redirected them.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    std::string error;
    const std::optional<WinmineOptions> options = ParseWinmineOptions(CommandLineArguments(), error);
    if (!options) {
        std::fprintf(stderr, "winmine: %s\n%s", error.c_str(), WinmineUsage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(WinmineUsage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::puts("winmine " DEMINEUR_VERSION);
        return 0;
    }
    const std::uint64_t seed = options->seed.value_or(FreshSeed());
    return RunGameWindow(instance, *options, seed);
}
