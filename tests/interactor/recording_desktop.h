// SPDX-License-Identifier: MIT
// A Desktop that plays from a script and writes down every call it gets, in
// order, as text such as "GetPixel(900,105,66)": for tests where the order
// and the arguments of the system calls matter.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop.h"
#include "platform/win_values.h"

struct FakeWindow {
    WndHandle handle = 0;
    WndHandle parent = 0; // 0: a top-level window
    std::string title;    // Windows-1252 bytes
    bool visible = true;
    WinRect client{0, 0, 164, 207};
    bool clientRectFails = false;
    MenuHandle menuBar = 0;
    MenuHandle firstMenu = 0;
    std::vector<std::uint32_t> firstMenuIds; // by position
};

class RecordingDesktop : public Desktop {
public:
    static constexpr WndHandle kDesktopWindow = 1;
    static constexpr DcHandle kScreenDc = 50;
    static constexpr SysHandle kProcessHandle = 801;
    static constexpr SysHandle kThreadHandle = 802;

    // The script.
    std::vector<FakeWindow> windows; // top-level windows before their children
    // The game that CreateProcessA starts: its window joins the enumeration
    // on the given search after the start (1: the first search after it).
    std::optional<FakeWindow> startedGame;
    int startedGameShowsOnSearch = 1;
    bool createProcessSucceeds = true;
    std::uint32_t createProcessError = 0; // GetLastError's answer
    std::string windowsDirectory = "C:\\WINDOWS";
    std::optional<std::uint32_t> windowsDirectoryAnswer; // overrides the length answered
    int horizontalMm = 320;
    int verticalMm = 240;
    int horizontalPixels = 1920; // 0: unknown
    int verticalPixels = 1080;
    bool setWindowPosSucceeds = true;
    // The display went away: IsWindow of the desktop window answers FALSE.
    bool displayGone = false;
    int displayGoesAfterSearch = 0; // from that search on (1: the first); 0: never
    bool getDcSucceeds = true;
    // CaptureClient answers that the repaint failed (the picture is still
    // taken).
    bool repaintFails = false;
    // SendNotifyMessageA fails on these calls (1: the first).
    std::vector<int> failingSends;
    // The pictures CaptureClient takes: these points of the client area,
    // otherPixels at the rest.
    std::map<std::pair<int, int>, ColorRef> pixels;
    ColorRef otherPixels = CLR_INVALID;

    // The record.
    std::vector<std::string> calls;
    int searches = 0;
    int processesStarted = 0;
    std::string lastCurrentDirectory;
    bool lastCurrentDirectoryWasNull = false;

    // Calls whose text begins with prefix, in order.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    int CountCalls(const std::string& prefix) const;
    // The device contexts fetched and not yet released.
    int OpenDcs() const { return openDcs_; }

    WndHandle GetDesktopWindow() override;
    WinBool EnumChildWindows(WndHandle parent, WindowEnumProc proc, std::intptr_t param) override;
    int GetWindowTextA(WndHandle window, char* buffer, int maxCount) override;
    WinBool IsWindowVisible(WndHandle window) override;
    WinBool IsWindow(WndHandle window) override;
    WinBool SetWindowPos(WndHandle window, WndHandle insertAfter, int x, int y, int cx, int cy,
                         std::uint32_t flags) override;
    WndHandle SetFocus(WndHandle window) override;
    WinBool GetClientRect(WndHandle window, WinRect* rect) override;
    WinBool InvalidateRect(WndHandle window, const WinRect* rect, WinBool erase) override;
    WinBool UpdateWindow(WndHandle window) override;
    bool CaptureClient(WndHandle window, ClientImage& image) override;
    DcHandle GetDC(WndHandle window) override;
    int ReleaseDC(WndHandle window, DcHandle dc) override;
    ColorRef GetPixel(DcHandle dc, int x, int y) override;
    int GetDeviceCaps(DcHandle dc, int index) override;
    MenuHandle GetMenu(WndHandle window) override;
    MenuHandle GetSubMenu(MenuHandle menu, int position) override;
    std::uint32_t GetMenuItemID(MenuHandle menu, int position) override;
    WinBool SendNotifyMessageA(WndHandle window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) override;
    WinBool CreateProcessA(const char* applicationName, const char* commandLine, WinBool inheritHandles,
                           std::uint32_t creationFlags, const char* currentDirectory,
                           ProcessInformation* processInformation) override;
    WinBool CloseHandle(SysHandle handle) override;
    std::uint32_t GetWindowsDirectoryA(char* buffer, std::uint32_t size) override;
    void Sleep(std::uint32_t milliseconds) override;
    std::uint32_t GetTickCount() override;
    std::uint32_t GetLastError() override { return createProcessError; }
    // The interactor never claims the screen; the batch does. Not modelled.
    bool ClaimPlayer() override { return false; }
    void ReleasePlayer() override {}

private:
    const FakeWindow* Find(WndHandle window) const;
    void Record(const std::string& name, std::initializer_list<long long> args);

    int openDcs_ = 0;
    int sends_ = 0;
    int startedOnSearch_ = -1; // the search count when the game was started
    std::uint32_t clockMs_ = 0;
};
