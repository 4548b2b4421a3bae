// SPDX-License-Identifier: MIT
// winmine.exe for Windows: the stand-in game behind a Win32 window.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "game/win32/game_window.h"
#include "game/winmine_main.h"
#include "win32/wide_text.h"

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

} // namespace

// A GUI program has no console of its own; the messages below reach a
// console or a file only when the caller redirected them.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return RunWinmine("winmine", DEMINEUR_VERSION, CommandLineArguments(),
                      [instance](const WinmineOptions& options, std::uint64_t seed) {
                          return RunGameWindow(instance, options, seed);
                      });
}
