// SPDX-License-Identifier: MIT
// Looks at the stand-in game's windows from another process, as the
// interactor does, through the real Win32 calls.
//   window_probe.exe wait TITLE    waits up to 10 s for a visible top-level
//                                  window of that title; exit code 1 if none
//   window_probe.exe count TITLE   prints how many visible top-level windows
//                                  bear that title
//   window_probe.exe check TITLE   reports what the menu calls answer
//                                  (GetMenu, GetMenuItemCount, GetSubMenu,
//                                  GetMenuItemID at 0, 2, 3, 4) with
//                                  GetLastError, so that a Wine that refuses
//                                  them says so; then sends the three level
//                                  commands and checks that the client area
//                                  is then exactly (16 * width + 20) x
//                                  (16 * height + 63); exit code 1 if not
// Titles are compared exactly, as ANSI text, as the interactor compares them.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "game/winmine_game.h"

namespace {

struct LevelCheck {
    const char* name;
    UINT command;
    int columns;
    int rows;
};

constexpr LevelCheck kLevels[] = {
    {"intermediate", WinmineGame::kCmdIntermediate, 16, 16},
    {"expert", WinmineGame::kCmdExpert, 30, 16},
    {"beginner", WinmineGame::kCmdBeginner, 9, 9},
};

void ReportMenuCalls(HWND window)
{
    ::SetLastError(0);
    HMENU bar = ::GetMenu(window);
    std::printf("window probe: GetMenu -> %s (error %lu)\n", bar != nullptr ? "a menu" : "0", ::GetLastError());
    if (bar == nullptr) return;
    ::SetLastError(0);
    const int count = ::GetMenuItemCount(bar);
    std::printf("window probe: GetMenuItemCount(menu bar) -> %d (error %lu)\n", count, ::GetLastError());
    ::SetLastError(0);
    HMENU first = ::GetSubMenu(bar, 0);
    std::printf("window probe: GetSubMenu(menu bar, 0) -> %s (error %lu)\n", first != nullptr ? "a menu" : "0",
                ::GetLastError());
    if (first == nullptr) return;
    for (const int position : {0, 2, 3, 4}) {
        ::SetLastError(0);
        const UINT id = ::GetMenuItemID(first, position);
        std::printf("window probe: GetMenuItemID(first menu, %d) -> %u (error %lu)\n", position, id, ::GetLastError());
    }
}

bool CheckLevelSizes(HWND window)
{
    bool allRight = true;
    for (const LevelCheck& level : kLevels) {
        // SendMessage waits until the game has carried out the command.
        ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(level.command, 0), 0);
        RECT client{};
        ::GetClientRect(window, &client);
        const int expectedWidth = 16 * level.columns + 20;
        const int expectedHeight = 16 * level.rows + 63;
        const bool right = client.right == expectedWidth && client.bottom == expectedHeight;
        std::printf("window probe: client area after the %s command: %ld x %ld (%s %d x %d)\n", level.name,
                    client.right, client.bottom, right ? "as expected," : "WRONG, expected", expectedWidth,
                    expectedHeight);
        allRight = allRight && right;
    }
    return allRight;
}

struct TitleSearch {
    const char* title;
    HWND first;
    int count;
};

BOOL CALLBACK CountTitle(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<TitleSearch*>(lParam);
    char text[256] = {};
    ::GetWindowTextA(window, text, 255);
    if (::IsWindowVisible(window) && std::strcmp(text, search->title) == 0) {
        if (search->first == nullptr) search->first = window;
        ++search->count;
    }
    return TRUE;
}

TitleSearch FindTitle(const char* title)
{
    TitleSearch search{title, nullptr, 0};
    ::EnumWindows(CountTitle, reinterpret_cast<LPARAM>(&search));
    return search;
}

HWND WaitForTitle(const char* title)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (HWND window = FindTitle(title).first) return window;
        ::Sleep(100);
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_probe.exe wait|count|check TITLE\n");
        return 2;
    }
    const std::string_view mode = argv[1];
    const char* title = argv[2];
    if (mode == "count") {
        std::printf("%d\n", FindTitle(title).count);
        return 0;
    }
    HWND window = WaitForTitle(title);
    if (window == nullptr) {
        std::printf("window probe: no window titled '%s' within 10 s\n", title);
        return 1;
    }
    if (mode == "wait") return 0;
    if (mode != "check") {
        std::fprintf(stderr, "window probe: unknown mode '%s'\n", argv[1]);
        return 2;
    }
    ReportMenuCalls(window);
    return CheckLevelSizes(window) ? 0 : 1;
}
