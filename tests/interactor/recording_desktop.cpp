// SPDX-License-Identifier: MIT
#include "interactor/recording_desktop.h"

#include <algorithm>
#include <cstring>

namespace {

// Answers the system calls of a test out of public fields that the test sets beforehand, and
// appends the text of a call to the record before deciding its result, so failed calls are
// recorded too. Windows and menus are looked up by handle in one list, which the enumeration can
// extend when a started game is due to appear. Starting a process, searching and sleeping are tied
// together by counters: a search count decides when the game shows and when the display goes, and
// a fake clock moves with the sleeps. Nothing here waits or touches a real screen.
constexpr DcHandle kWindowDcBase = 1000; // a window's DC is its handle plus this

} // namespace

// Joins the numbers with commas and no spaces; an empty list gives "GetDesktopWindow()". Tests
// match on this text, so a change of format changes what they must expect.
void RecordingDesktop::Record(const std::string& name, std::initializer_list<long long> args)
{
    std::string text = name + "(";
    bool first = true;
    for (long long arg : args) {
        if (!first) text += ",";
        text += std::to_string(arg);
        first = false;
    }
    calls.push_back(text + ")");
}

std::vector<std::string> RecordingDesktop::CallsStartingWith(const std::string& prefix) const
{
    // The match is on plain text, so "IsWindow" also finds "IsWindowVisible(...)"; end the prefix
    // with "(" to get one call alone.
    std::vector<std::string> matching;
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) == 0) matching.push_back(call);
    return matching;
}

int RecordingDesktop::CountCalls(const std::string& prefix) const
{
    return static_cast<int>(CallsStartingWith(prefix).size());
}

// The pointer goes into the windows vector, so it holds only until that vector changes, as it does
// when a started game is added. Null means an unknown handle; the desktop window is normally not
// in the list.
const FakeWindow* RecordingDesktop::Find(WndHandle window) const
{
    for (const FakeWindow& w : windows)
        if (w.handle == window) return &w;
    return nullptr;
}

WndHandle RecordingDesktop::GetDesktopWindow()
{
    Record("GetDesktopWindow", {});
    return kDesktopWindow;
}

WinBool RecordingDesktop::EnumChildWindows(WndHandle parent, WindowEnumProc proc, std::intptr_t param)
{
    Record("EnumChildWindows", {static_cast<long long>(parent)});
    if (parent == kDesktopWindow) {
        // Counted before the comparison below: a game started after search 3 with
        // startedGameShowsOnSearch at 1 joins on search 4. The test is for equality, so one start
        // adds the window once, and later searches find it already in the list.
        ++searches;
        if (startedGame && startedOnSearch_ >= 0 && searches - startedOnSearch_ == startedGameShowsOnSearch)
            windows.push_back(*startedGame);
    }
    // Depth first: each window, then its children, as Windows enumerates.
    const WndHandle topLevelParent = parent == kDesktopWindow ? 0 : parent;
    // Holds handles, not pointers or iterators, so the callback may call back into this object
    // while the walk goes on.
    std::vector<WndHandle> stack;
    // Pushed in reverse so that the first window in the list is popped first. With A, its children
    // B and C, then D, the visits run A, B, C, D.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (it->parent == topLevelParent) stack.push_back(it->handle);
    while (!stack.empty()) {
        const WndHandle window = stack.back();
        stack.pop_back();
        // A zero from the callback ends the whole walk, not just this branch, and becomes the
        // answer.
        if (!proc(window, param)) return 0;
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (it->parent == window) stack.push_back(it->handle);
    }
    return 1;
}

int RecordingDesktop::GetWindowTextA(WndHandle window, char* buffer, int maxCount)
{
    Record("GetWindowTextA", {static_cast<long long>(window), maxCount});
    const FakeWindow* w = Find(window);
    if (w == nullptr || maxCount <= 0) return 0;
    // One byte is kept for the terminator: a six-letter title with maxCount 4 gives three letters
    // and the answer 3. For an unknown window the buffer is left untouched.
    const auto length = std::min<std::size_t>(w->title.size(), static_cast<std::size_t>(maxCount - 1));
    std::memcpy(buffer, w->title.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

WinBool RecordingDesktop::IsWindowVisible(WndHandle window)
{
    Record("IsWindowVisible", {static_cast<long long>(window)});
    const FakeWindow* w = Find(window);
    return w != nullptr && w->visible;
}

WinBool RecordingDesktop::IsWindow(WndHandle window)
{
    Record("IsWindow", {static_cast<long long>(window)});
    // The desktop window is answered from the script, not the list. With displayGoesAfterSearch at
    // 2 it is still there after search 1 and gone once search 2 has begun.
    if (window == kDesktopWindow)
        return !displayGone && (displayGoesAfterSearch <= 0 || searches < displayGoesAfterSearch);
    return Find(window) != nullptr;
}

WinBool RecordingDesktop::SetWindowPos(WndHandle window, WndHandle insertAfter, int x, int y, int cx, int cy,
                                       std::uint32_t flags)
{
    Record("SetWindowPos", {static_cast<long long>(window),
                            static_cast<long long>(static_cast<std::intptr_t>(insertAfter)), x, y, cx, cy, flags});
    return setWindowPosSucceeds && Find(window) != nullptr;
}

WndHandle RecordingDesktop::SetFocus(WndHandle window)
{
    Record("SetFocus", {static_cast<long long>(window)});
    // No focus is tracked: the desktop window stands for the previous holder, so that success is
    // not zero.
    return Find(window) != nullptr ? kDesktopWindow : 0;
}

WinBool RecordingDesktop::GetClientRect(WndHandle window, WinRect* rect)
{
    Record("GetClientRect", {static_cast<long long>(window)});
    const FakeWindow* w = Find(window);
    if (w == nullptr || w->clientRectFails) return 0;
    *rect = w->client;
    return 1;
}

WinBool RecordingDesktop::InvalidateRect(WndHandle window, const WinRect* rect, WinBool erase)
{
    // A null rectangle, meaning the whole client area, is recorded with two arguments instead of
    // six, so tests can tell the two forms apart.
    if (rect == nullptr)
        Record("InvalidateRect", {static_cast<long long>(window), erase});
    else
        Record("InvalidateRect",
               {static_cast<long long>(window), rect->left, rect->top, rect->right, rect->bottom, erase});
    return Find(window) != nullptr;
}

WinBool RecordingDesktop::UpdateWindow(WndHandle window)
{
    Record("UpdateWindow", {static_cast<long long>(window)});
    return Find(window) != nullptr;
}

bool RecordingDesktop::CaptureClient(WndHandle window, ClientImage& image)
{
    Record("CaptureClient", {static_cast<long long>(window)});
    const FakeWindow* w = Find(window);
    if (w == nullptr || w->clientRectFails) {
        image.Reset(0, 0);
        return false;
    }
    // Right and bottom serve as width and height, which holds for a client rectangle that starts
    // at 0,0.
    image.Reset(w->client.right, w->client.bottom);
    std::fill(image.pixels.begin(), image.pixels.end(), otherPixels);
    // Scripted points go over the background fill, so the fill must come first. Points outside the
    // picture are skipped rather than written past its end.
    for (const auto& [point, colour] : pixels)
        if (image.Contains(point.first, point.second)) image.Row(point.second)[point.first] = colour;
    return !repaintFails;
}

DcHandle RecordingDesktop::GetDC(WndHandle window)
{
    Record("GetDC", {static_cast<long long>(window)});
    if (!getDcSucceeds) return 0;
    if (window != 0 && Find(window) == nullptr) return 0;
    // Counted only after both failure exits, so a failed fetch needs no release to keep the
    // balance.
    ++openDcs_;
    return window == 0 ? kScreenDc : kWindowDcBase + window;
}

int RecordingDesktop::ReleaseDC(WndHandle window, DcHandle dc)
{
    Record("ReleaseDC", {static_cast<long long>(window), static_cast<long long>(dc)});
    // The handle is not checked, so a surplus release takes the count below zero.
    --openDcs_;
    return 1;
}

ColorRef RecordingDesktop::GetPixel(DcHandle dc, int x, int y)
{
    Record("GetPixel", {static_cast<long long>(dc), x, y});
    // The device context plays no part in the lookup: all of them see the same scripted points.
    const auto it = pixels.find({x, y});
    return it != pixels.end() ? it->second : otherPixels;
}

int RecordingDesktop::GetDeviceCaps(DcHandle dc, int index)
{
    Record("GetDeviceCaps", {static_cast<long long>(dc), index});
    if (index == HORZSIZE) return horizontalMm;
    if (index == VERTSIZE) return verticalMm;
    if (index == HORZRES) return horizontalPixels;
    if (index == VERTRES) return verticalPixels;
    return 0;
}

MenuHandle RecordingDesktop::GetMenu(WndHandle window)
{
    Record("GetMenu", {static_cast<long long>(window)});
    const FakeWindow* w = Find(window);
    return w != nullptr ? w->menuBar : 0;
}

MenuHandle RecordingDesktop::GetSubMenu(MenuHandle menu, int position)
{
    Record("GetSubMenu", {static_cast<long long>(menu), position});
    // Only position 0 has a submenu. The check for zero keeps a null menu from matching windows
    // that have no menu bar.
    for (const FakeWindow& w : windows)
        if (w.menuBar != 0 && w.menuBar == menu && position == 0) return w.firstMenu;
    return 0;
}

std::uint32_t RecordingDesktop::GetMenuItemID(MenuHandle menu, int position)
{
    Record("GetMenuItemID", {static_cast<long long>(menu), position});
    for (const FakeWindow& w : windows)
        if (w.firstMenu != 0 && w.firstMenu == menu && position >= 0 &&
            static_cast<std::size_t>(position) < w.firstMenuIds.size())
            return w.firstMenuIds[static_cast<std::size_t>(position)];
    return MENU_ITEM_NONE;
}

WinBool RecordingDesktop::SendNotifyMessageA(WndHandle window, std::uint32_t message, std::uintptr_t wParam,
                                             std::intptr_t lParam)
{
    Record("SendNotifyMessageA", {static_cast<long long>(window), message, static_cast<long long>(wParam), lParam});
    // Counted before the lookup, and failed sends count as well: failingSends of {2} fails the
    // second call and lets the third through.
    ++sends_;
    if (std::find(failingSends.begin(), failingSends.end(), sends_) != failingSends.end()) return 0;
    return Find(window) != nullptr;
}

WinBool RecordingDesktop::CreateProcessA(const char* applicationName, const char* commandLine, WinBool inheritHandles,
                                         std::uint32_t creationFlags, const char* currentDirectory,
                                         ProcessInformation* processInformation)
{
    // Built by hand because Record takes only numbers; null strings are written as "null".
    calls.push_back(std::string("CreateProcessA(") + (applicationName ? applicationName : "null") + "," +
                    (commandLine ? commandLine : "null") + "," + std::to_string(inheritHandles) + "," +
                    std::to_string(creationFlags) + "," + (currentDirectory ? currentDirectory : "null") + ")");
    // Kept apart from the text, since a null directory and an empty one are both stored as "".
    lastCurrentDirectoryWasNull = currentDirectory == nullptr;
    lastCurrentDirectory = currentDirectory ? currentDirectory : "";
    if (!createProcessSucceeds) return 0;
    ++processesStarted;
    // The starting point from which EnumChildWindows counts searches until the game's window
    // shows.
    startedOnSearch_ = searches;
    processInformation->hProcess = kProcessHandle;
    processInformation->hThread = kThreadHandle;
    processInformation->dwProcessId = 4242;
    processInformation->dwThreadId = 4243;
    return 1;
}

WinBool RecordingDesktop::CloseHandle(SysHandle handle)
{
    Record("CloseHandle", {static_cast<long long>(handle)});
    return handle != 0;
}

std::uint32_t RecordingDesktop::GetWindowsDirectoryA(char* buffer, std::uint32_t size)
{
    Record("GetWindowsDirectoryA", {size});
    const auto needed = static_cast<std::uint32_t>(windowsDirectory.size());
    // Strictly less, to leave room for the terminator: "C:\WINDOWS" has 10 characters, so size 11
    // copies it and answers 10, while size 10 leaves the buffer alone and answers 11.
    if (needed < size) {
        std::memcpy(buffer, windowsDirectory.c_str(), windowsDirectory.size() + 1);
    }
    // Replaces only the answer; the buffer has already been filled if the path fitted.
    if (windowsDirectoryAnswer) return *windowsDirectoryAnswer;
    return needed < size ? needed : needed + 1; // the size needed, zero included, when it does not fit
}

void RecordingDesktop::Sleep(std::uint32_t milliseconds)
{
    Record("Sleep", {milliseconds});
    // Returns at once and moves the clock that GetTickCount reads. Time passes in no other way, so
    // a loop that waits for a deadline must sleep to reach it.
    clockMs_ += milliseconds;
}

std::uint32_t RecordingDesktop::GetTickCount()
{
    Record("GetTickCount", {});
    return clockMs_;
}
