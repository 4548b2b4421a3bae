// SPDX-License-Identifier: MIT
// An in-process desktop: a whole window system in memory, for tests and fast
// headless runs. It hosts real stand-in games (the same field and painter as
// winmine.exe) in game windows, decoy windows of any title, a virtual clock
// that Sleep advances at once, a table of programs that CreateProcessA can
// start, a record of the messages sent and of the calls that matter, and
// ways to break things on purpose (close or cover a window mid-game, a game
// that starts late or never).
//
// It behaves as Windows does where the interactor can tell: windows are
// enumerated depth first in creation order; a hidden window, or a window
// under a hidden parent, is not visible; a window repaints on UpdateWindow
// and its pixels are those of its last paint; a point outside the client
// area, under another window or in a closed window reads CLR_INVALID; posted
// mouse messages and menu commands reach the game at once, in order; a
// locked screen shows no window. Nothing
// here is random and nothing waits for real time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/pixel_buffer.h"
#include "game/winmine_game.h"
#include "platform/desktop.h"
#include "platform/win_values.h"

class SimDesktop : public Desktop {
public:
    static constexpr const char* kTitleMinesweeper = "Minesweeper";
    static constexpr const char* kTitleDemineur = "D\xE9mineur"; // Windows-1252

    struct GameWindowOptions {
        std::string title = kTitleMinesweeper; // Windows-1252 bytes
        GameLevel level = GameLevel::Beginner;
        std::uint64_t seed = 1;
        bool visible = true;
        bool hasMenu = true;
        WndHandle parent = 0; // 0: a top-level window
    };
    struct WindowOptions {
        std::string title;
        bool visible = true;
        WndHandle parent = 0;
        int clientWidth = 200;
        int clientHeight = 100;
        ColorRef fill = 0xC0C0C0;
    };

    // A program that CreateProcessA can start. Once started, and after
    // startDelayMs of virtual time, onStart runs (it may open windows). A
    // program without onStart starts and never shows a window.
    struct Program {
        std::function<void(SimDesktop&)> onStart;
        std::uint32_t startDelayMs = 0;
    };
    // A program that opens a game window with these options.
    static Program GameProgram(GameWindowOptions options, std::uint32_t startDelayMs = 0);

    // What CreateProcessA was asked to start.
    struct Launch {
        std::string commandLine;
        std::optional<std::string> currentDirectory; // empty when null was passed
        bool started;                                // a program was found
        std::uint64_t atMs;                          // virtual time
    };
    struct SentMessage {
        WndHandle window;
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        bool delivered; // the window existed
    };
    struct WindowPosCall {
        WndHandle window;
        WndHandle insertAfter;
        int x, y, cx, cy;
        std::uint32_t flags;
    };

    SimDesktop();
    ~SimDesktop() override;
    SimDesktop(const SimDesktop&) = delete;
    SimDesktop& operator=(const SimDesktop&) = delete;

    // ---- setting up the desktop ----
    WndHandle OpenGameWindow(const GameWindowOptions& options);
    WndHandle OpenWindow(const WindowOptions& options);
    void RegisterProgram(const std::string& name, Program program);
    void SetScreenMillimetres(int horizontal, int vertical);
    // An empty directory makes GetWindowsDirectoryA fail.
    void SetWindowsDirectory(std::string directory);
    // The tick count at the current virtual time (to test the 32-bit wrap).
    void SetTickCount(std::uint32_t tick);

    // ---- breaking things ----
    // The window and its children are gone: their handles stop working.
    void CloseWindow(WndHandle window);
    // The window closes as soon as it has received `count` more messages.
    void CloseAfterMessages(WndHandle window, int count);
    // Another window lies over this client rectangle: its points read
    // CLR_INVALID. A cover that is not top-most goes away when the window is
    // brought to the top (SetWindowPos with HWND_TOP or HWND_TOPMOST).
    void CoverWindow(WndHandle window, WinRect clientRect, bool coverIsTopmost = false);
    // Every cover of the window goes away, top-most ones too.
    void Uncover(WndHandle window);
    // Minimised: still visible to IsWindowVisible, but none of its points
    // can be read until ShowWindow(SW_RESTORE) restores it; a window that
    // is not restorable stays minimised.
    void Minimise(WndHandle window, bool restorable = true);
    // What GetDeviceCaps(BITSPIXEL) answers for the screen (32 at first).
    void SetBitsPerPixel(int bits) { bitsPerPixel_ = bits; }
    // A locker holds the screen: ScreenLocked answers true and no window
    // can be read (every point reads CLR_INVALID) until UnlockScreen.
    void LockScreen() { screenLocked_ = true; }
    void UnlockScreen() { screenLocked_ = false; }
    // The game stops answering its repaints: CaptureClient answers false
    // and the picture shows the window's last paint.
    void FailRepaints(bool fail) { repaintsFail_ = fail; }
    // Runs action once the virtual clock has advanced by delayMs.
    void At(std::uint64_t delayMs, std::function<void()> action);

    // ---- looking at it ----
    WinmineGame* GameOf(WndHandle window);
    const PixelBuffer* PaintedPixels(WndHandle window) const;
    bool IsTopmost(WndHandle window) const;
    int PaintCount(WndHandle window) const;
    std::uint64_t NowMs() const { return nowMs_; }
    // Top-level and child windows still open, in creation order.
    std::vector<WndHandle> OpenWindows() const;

    const std::vector<SentMessage>& Messages() const { return messages_; }
    const std::vector<WindowPosCall>& WindowPosCalls() const { return windowPosCalls_; }
    const std::vector<WndHandle>& FocusCalls() const { return focusCalls_; }
    const std::vector<Launch>& Launches() const { return launches_; }
    const std::vector<std::uint32_t>& Sleeps() const { return sleeps_; }
    // The flags of every SetThreadExecutionState call, and the state they
    // left (ES_CONTINUOUS alone at first, as for a thread of Windows).
    const std::vector<std::uint32_t>& ExecutionStateCalls() const { return executionStateCalls_; }
    std::uint32_t ExecutionState() const { return executionState_; }
    int OpenDcCount() const { return static_cast<int>(dcs_.size()); }
    int OpenProcessHandleCount() const { return static_cast<int>(sysHandles_.size()); }
    std::uint64_t PixelReads() const { return pixelReads_; }
    std::uint64_t Captures() const { return captures_; }
    // Turns the records above off (long headless runs) or on; counts go on.
    // Each record keeps at most kRecordLimit entries and drops later ones,
    // so that a long run left recording cannot fill the memory.
    static constexpr std::size_t kRecordLimit = std::size_t{1} << 18;
    void SetRecording(bool on) { recording_ = on; }
    bool RecordsTruncated() const { return recordsTruncated_; }
    void ClearRecords();

    // ---- Desktop ----
    WndHandle GetDesktopWindow() override;
    WinBool EnumChildWindows(WndHandle parent, WindowEnumProc proc, std::intptr_t param) override;
    int GetWindowTextA(WndHandle window, char* buffer, int maxCount) override;
    WinBool IsWindowVisible(WndHandle window) override;
    WinBool IsWindow(WndHandle window) override;
    WinBool SetWindowPos(WndHandle window, WndHandle insertAfter, int x, int y, int cx, int cy,
                         std::uint32_t flags) override;
    WndHandle SetFocus(WndHandle window) override;
    WinBool GetClientRect(WndHandle window, WinRect* rect) override;
    WinBool IsIconic(WndHandle window) override;
    WinBool ShowWindow(WndHandle window, int command) override;
    std::int32_t GetWindowLongA(WndHandle window, int index) override;
    WinBool InvalidateRect(WndHandle window, const WinRect* rect, WinBool erase) override;
    WinBool UpdateWindow(WndHandle window) override;
    // The window repaints (as after InvalidateRect and UpdateWindow), then
    // its painted pixels are copied, covers, a hidden or minimised window
    // and a locked screen reading CLR_INVALID as GetPixel answers them.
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
    // After CreateProcessA: ERROR_FILE_NOT_FOUND for a program not
    // registered, 0 otherwise.
    std::uint32_t GetLastError() override { return lastError_; }
    void Sleep(std::uint32_t milliseconds) override;
    std::uint32_t GetTickCount() override;
    std::uint32_t SetThreadExecutionState(std::uint32_t flags) override;
    bool ScreenLocked() override { return screenLocked_; }
    // One player per sim desktop: a second claim before the release is
    // refused, as a second batch on one screen is.
    bool ClaimPlayer() override;
    void ReleasePlayer() override;

private:
    struct Window;
    struct Cover {
        WinRect rect;
        bool topmost;
    };
    struct Timed {
        std::uint64_t atMs;
        std::uint64_t order; // ties run in the order they were set
        std::function<void()> action;
    };

    Window* Find(WndHandle window);
    const Window* Find(WndHandle window) const;
    Window& AddWindow(WndHandle parent, std::string title, bool visible);
    void Paint(Window& window);
    void DeliverToGame(Window& window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    void EnumerateBelow(WndHandle parent, std::vector<WndHandle>& out) const;
    void AdvanceTo(std::uint64_t targetMs);
    void FeedClocks();

    std::vector<std::unique_ptr<Window>> windows_; // creation order, closed ones too
    std::vector<std::pair<std::string, Program>> programs_;
    std::vector<Timed> timed_;
    std::uint64_t timedOrder_ = 0;
    struct DcEntry {
        DcHandle dc;
        WndHandle window; // 0: the screen
    };
    std::vector<DcEntry> dcs_;
    std::vector<SysHandle> sysHandles_;
    WndHandle focus_ = 0;
    std::uint64_t nowMs_ = 0;
    std::uint32_t tickAtZero_ = 0; // the tick count when nowMs_ was 0
    int horizontalMm_ = 320;
    int verticalMm_ = 240;
    int bitsPerPixel_ = 32;
    bool screenLocked_ = false;
    bool repaintsFail_ = false;
    std::uint32_t executionState_ = ES_CONTINUOUS;
    std::string windowsDirectory_ = "C:\\WINDOWS";
    std::uintptr_t nextHandle_ = 0x10000;
    std::uint32_t nextProcessId_ = 1000;

    template <typename Entry>
    void Record(std::vector<Entry>& record, Entry entry)
    {
        if (!recording_) return;
        if (record.size() >= kRecordLimit) {
            recordsTruncated_ = true;
            return;
        }
        record.push_back(std::move(entry));
    }

    bool playerClaimed_ = false;
    std::uint32_t lastError_ = 0;
    bool recording_ = true;
    bool recordsTruncated_ = false;
    std::vector<SentMessage> messages_;
    std::vector<WindowPosCall> windowPosCalls_;
    std::vector<WndHandle> focusCalls_;
    std::vector<Launch> launches_;
    std::vector<std::uint32_t> sleeps_;
    std::vector<std::uint32_t> executionStateCalls_;
    std::uint64_t pixelReads_ = 0;
    std::uint64_t captures_ = 0;
};
