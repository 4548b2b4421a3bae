// SPDX-License-Identifier: MIT
// Finding the game window, starting the game when there is none, and making
// the window top-most so that its pixels can be read.
#include "interactor/demineur_interactor.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/codes.h"
#include "core/command_line_values.h"
#include "platform/win_values.h"

namespace {

// The two titles the game's main window bears, as Windows-1252 bytes: the
// English one and the French one, whose "é" is the single byte 0xE9.
constexpr const char* kGameTitles[] = {"Minesweeper", "D\xE9mineur"};

// The command line of the game: the system's search for executables finds
// it by its bare name.
constexpr const char* kGameProgram = "winmine.exe";

constexpr std::size_t kTitleBufferSize = 256;
constexpr int kTitleMaxCount = 255; // so at most 254 bytes and a zero
constexpr std::uint32_t kWindowsDirBufferSize = 255;

bool IsGameTitle(const char* title)
{
    for (const char* gameTitle : kGameTitles)
        if (std::strcmp(title, gameTitle) == 0) return true;
    return false;
}

} // namespace

std::string GameCommandLine(int levelIndex)
{
    const std::string_view level = LevelName(levelIndex);
    if (level.empty()) return kGameProgram;
    return std::string(kGameProgram) + " --level " + std::string(level);
}

TDemineurInteractor::TDemineurInteractor(Desktop& desktop, int startLevelIndex)
    : startLevelIndex_(startLevelIndex), desktop_(desktop)
{
    Handle = 0;
    Connect(); // a failed connection shows as Handle being 0
}

TDemineurInteractor::~TDemineurInteractor()
{
    // The batch needs the game above every other window only while it
    // reads it. Left top-most, the game would stay over every window the
    // person opens afterwards.
    const std::vector<WndHandle> made = madeTopMost_;
    for (const WndHandle window : made)
        if (desktop_.IsWindow(window)) LeaveAsFound(window);
}

bool TDemineurInteractor::IsTopMost(WndHandle window)
{
    return (desktop_.GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void TDemineurInteractor::LeaveAsFound(WndHandle window)
{
    const auto made = std::find(madeTopMost_.begin(), madeTopMost_.end(), window);
    if (made == madeTopMost_.end()) return;
    madeTopMost_.erase(made);
    desktop_.SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool TDemineurInteractor::SearchGameWindow()
{
    Handle = 0;
    desktop_.EnumChildWindows(desktop_.GetDesktopWindow(), FindGameWindowProc, reinterpret_cast<std::intptr_t>(this));
    // The callback stops the enumeration only after storing a window, so a
    // stored Handle is the sure sign of a match; an enumeration that failed
    // on its own leaves Handle at 0.
    return Handle != 0;
}

bool TDemineurInteractor::DisplayAnswers()
{
    return desktop_.IsWindow(desktop_.GetDesktopWindow()) != 0;
}

bool TDemineurInteractor::WasPassedOver(WndHandle window) const
{
    return std::any_of(PassedOver.begin(), PassedOver.end(),
                       [window](const PassedOverWindow& passed) { return passed.window == window; });
}

bool TDemineurInteractor::Restore(WndHandle window)
{
    if (!desktop_.IsIconic(window)) return true;
    desktop_.ShowWindow(window, SW_RESTORE);
    for (int check = 0; check < kRestoreChecks && desktop_.IsIconic(window); ++check) desktop_.Sleep(kRestorePauseMs);
    return !desktop_.IsIconic(window);
}

bool TDemineurInteractor::ShowsTheGame(WndHandle window, const char* title)
{
    if (!Restore(window)) {
        PassedOver.push_back({window, title, PassedOverWindow::Reason::NotRestored});
        return false;
    }
    // A window that cannot be read where it is (covered, off the screen) is
    // placed as a connection places the game: on top and at its place it
    // shows, if it is the game. A window manager may take a moment to show a
    // window it maps, frames or restores (the game repaints once it is shown
    // again), so the face is looked for a bounded time before the window is
    // passed over.
    FaceReading face = ReadFaceOf(window);
    bool placed = false;
    // A window that is gone is not waited for.
    for (int check = 0; face != FaceReading::GameFace && check < kRestoreChecks && desktop_.IsWindow(window); ++check) {
        if (face == FaceReading::Unreadable && !placed) {
            Handle = window;
            PlaceWindow(HWND_TOPMOST);
            Handle = 0;
            placed = true;
        } else {
            desktop_.Sleep(kRestorePauseMs);
        }
        face = ReadFaceOf(window);
    }
    if (placed && face != FaceReading::GameFace) LeaveAsFound(window);
    if (face == FaceReading::GameFace) return true;
    // Whatever else bears the title (a terminal, a document) is never
    // clicked into.
    PassedOverWindow::Reason reason = PassedOverWindow::Reason::NoGameFace;
    if (face == FaceReading::Unreadable) {
        // Nothing of a window that its window manager keeps cut off or off
        // the screen can be read, on top or not: say so rather than guess.
        switch (FitOf(window)) {
        case WindowFit::HeldSmaller: reason = PassedOverWindow::Reason::HeldSmaller; break;
        case WindowFit::OffScreen: reason = PassedOverWindow::Reason::OffScreen; break;
        default: reason = PassedOverWindow::Reason::FaceUnreadable; break;
        }
    }
    PassedOver.push_back({window, title, reason});
    return false;
}

TDemineurInteractor::WindowFit TDemineurInteractor::FitOf(WndHandle window)
{
    WinRect onScreen{};
    WinRect client{};
    if (window == 0 || !desktop_.GetWindowRect(window, &onScreen) || !desktop_.GetClientRect(window, &client))
        return WindowFit::Unknown;
    if (onScreen.right - onScreen.left < client.right || onScreen.bottom - onScreen.top < client.bottom)
        return WindowFit::HeldSmaller;
    const DcHandle screen = desktop_.GetDC(0);
    const int screenWidth = desktop_.GetDeviceCaps(screen, HORZRES);
    const int screenHeight = desktop_.GetDeviceCaps(screen, VERTRES);
    desktop_.ReleaseDC(0, screen);
    if (screenWidth <= 0 || screenHeight <= 0) return WindowFit::Unknown;
    const bool onTheScreen =
        onScreen.left >= 0 && onScreen.top >= 0 && onScreen.right <= screenWidth && onScreen.bottom <= screenHeight;
    return onTheScreen ? WindowFit::Fits : WindowFit::OffScreen;
}

std::uint8_t TDemineurInteractor::TakeFoundWindow()
{
    PlaceWindow(HWND_TOPMOST); // a window left in place still serves
    desktop_.SetFocus(Handle);
    return MSI_OK;
}

std::uint8_t TDemineurInteractor::Connect()
{
    if (SearchGameWindow()) return TakeFoundWindow();

    // No game window: start the game once. A game that is slow to show its
    // window is waited for, never started a second time, and a game that
    // never shows one is given up after a bound.
    // Without a display (the X server went away) no window can be found,
    // and none would show: nothing is started or waited for.
    if (!DisplayAnswers()) return MSI_ERROR;
    const std::string windowsDir = GetWindowsDir(desktop_);
    ProcessInformation processInformation{};
    // An unknown Windows directory leaves the game in our own current one.
    const char* currentDirectory = windowsDir.empty() ? nullptr : windowsDir.c_str();
    // Started at the batch's level, the game opens at its size: the level's
    // command does not resize it right after a window manager placed it
    // (a compositor may keep the first size, or place it anew).
    const std::string commandLine = GameCommandLine(startLevelIndex_);
    if (!desktop_.CreateProcessA(nullptr, commandLine.c_str(), 0, 0, currentDirectory, &processInformation)) {
        StartFailedIn = windowsDir.empty() ? std::string(".") : windowsDir;
        StartError = desktop_.GetLastError();
        return MSI_ERROR;
    }
    // The game outlives us: keep no handle to it.
    desktop_.CloseHandle(processInformation.hProcess);
    desktop_.CloseHandle(processInformation.hThread);

    for (int search = 0; search < kSearchesAfterStart; ++search) {
        desktop_.Sleep(kSearchPauseMs);
        if (SearchGameWindow()) return TakeFoundWindow();
        if (!DisplayAnswers()) return MSI_ERROR;
    }
    return MSI_ERROR;
}

int PlaceOnScreen(int place, std::int64_t windowSize, int screenSize)
{
    // A screen of unknown size keeps every place.
    if (screenSize <= 0 || windowSize <= 0) return place;
    // In 64 bits: the sizes and places come from the system, and a window or
    // a screen's millimetres near the limit of an int would overflow.
    if (place >= 0 && place + windowSize <= screenSize) return place;
    // Off the screen, wholly or in part: as near to the place as the window
    // shows whole, at the left or top edge when it is larger than the screen.
    const std::int64_t fits = std::min<std::int64_t>(place, screenSize - windowSize);
    return static_cast<int>(std::max<std::int64_t>(0, fits));
}

TDemineurInteractor::ScreenSize TDemineurInteractor::ReadScreenSize()
{
    const DcHandle screen = desktop_.GetDC(0);
    const ScreenSize size{desktop_.GetDeviceCaps(screen, HORZRES), desktop_.GetDeviceCaps(screen, VERTRES)};
    desktop_.ReleaseDC(0, screen);
    return size;
}

std::uint8_t TDemineurInteractor::PlaceWindow(WndHandle insertAfter)
{
    if (Handle == 0) return MSI_ERROR;
    // Known before the first request that makes it top-most: a window that
    // was top-most already stays so when the interactor is done with it.
    if (insertAfter == HWND_TOPMOST &&
        std::find(madeTopMost_.begin(), madeTopMost_.end(), Handle) == madeTopMost_.end() && !IsTopMost(Handle))
        madeTopMost_.push_back(Handle);
    const DcHandle screen = desktop_.GetDC(0);
    const int horizontalMm = desktop_.GetDeviceCaps(screen, HORZSIZE);
    const int verticalMm = desktop_.GetDeviceCaps(screen, VERTSIZE);
    const int screenWidth = desktop_.GetDeviceCaps(screen, HORZRES);
    const int screenHeight = desktop_.GetDeviceCaps(screen, VERTRES);
    desktop_.ReleaseDC(0, screen);
    placedScreen_ = ScreenSize{screenWidth, screenHeight};
    // The screen's height in millimetres becomes the left edge in pixels and
    // its width the top edge: the window lands at a fixed, visible place on
    // a screen of common shape. On a wide screen, or one that reports a
    // television's size, that place lies partly or wholly below or right of
    // the screen, where nothing of the game can be read: the window is then
    // brought onto the screen, as near to that place as it fits.
    int x = verticalMm;
    int y = horizontalMm;
    WinRect client{};
    if (desktop_.GetClientRect(Handle, &client)) {
        x = PlaceOnScreen(x, std::int64_t{client.right} + kFrameAllowanceX, screenWidth);
        y = PlaceOnScreen(y, std::int64_t{client.bottom} + kFrameAllowanceY, screenHeight);
        placedClient_ = client;
    }
    const WinBool placed = desktop_.SetWindowPos(Handle, insertAfter, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    return placed ? MSI_OK : MSI_ERROR;
}

int TDemineurInteractor::GetWidth() const
{
    return Handle != 0 ? Width : MSI_ERROR;
}

int TDemineurInteractor::GetHeight() const
{
    return Handle != 0 ? Height : MSI_ERROR;
}

bool RefreshWindow(Desktop& desktop, WndHandle window)
{
    desktop.SetFocus(window);
    WinRect clientRect{};
    // A window whose client area cannot be read has nothing to repaint.
    if (!desktop.GetClientRect(window, &clientRect)) return false;
    desktop.InvalidateRect(window, &clientRect, 0);
    return desktop.UpdateWindow(window) != 0;
}

std::string GetWindowsDir(Desktop& desktop)
{
    std::array<char, kWindowsDirBufferSize> buffer{};
    const std::uint32_t length = desktop.GetWindowsDirectoryA(buffer.data(), kWindowsDirBufferSize);
    // 0 is a failure; a length that reaches the buffer's size is the size
    // the directory would need, and the buffer holds no usable text.
    if (length == 0 || length >= kWindowsDirBufferSize) return {};
    const char* begin = buffer.data();
    const char* end = std::find(begin, begin + length, '\0');
    return std::string(begin, end);
}

WinBool FindGameWindowProc(WndHandle window, std::intptr_t param)
{
    auto& interactor = *reinterpret_cast<TDemineurInteractor*>(param);
    Desktop& desktop = interactor.desktop_;

    std::array<char, kTitleBufferSize> title{}; // the last byte stays zero
    desktop.GetWindowTextA(window, title.data(), kTitleMaxCount);
    if (!desktop.IsWindowVisible(window)) return 1;
    if (!IsGameTitle(title.data())) return 1;
    // A window passed over stays passed over for this connection: each
    // costs its waits (a restore, a repaint) once.
    if (interactor.WasPassedOver(window) || !interactor.ShowsTheGame(window, title.data())) return 1;
    interactor.Handle = window;
    return 0;
}

void TDemineurInteractor::Sleep(std::uint32_t milliseconds)
{
    desktop_.Sleep(milliseconds);
}

std::uint32_t TDemineurInteractor::GetTickCount()
{
    return desktop_.GetTickCount();
}

bool TDemineurInteractor::GameWindowExists()
{
    return Handle != 0 && desktop_.IsWindow(Handle) != 0;
}

std::uint8_t TDemineurInteractor::BringBack()
{
    if (Handle == 0) return MSI_ERROR;
    if (desktop_.IsIconic(Handle) && !Restore(Handle)) return MSI_ERROR;
    // Placed again, which also shows a window that its window manager hides
    // without minimising it (on X11: left on another desktop, or shaded).
    if (PlaceWindow(HWND_TOPMOST) != MSI_OK) return MSI_ERROR;
    desktop_.SetFocus(Handle);
    return MSI_OK;
}

bool TDemineurInteractor::IsMinimised()
{
    return Handle != 0 && desktop_.IsIconic(Handle) != 0;
}

bool TDemineurInteractor::ScreenLocked()
{
    return desktop_.ScreenLocked();
}

void TDemineurInteractor::KeepScreenAwake()
{
    desktop_.SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
}

bool TDemineurInteractor::LetScreenSleep()
{
    return (desktop_.SetThreadExecutionState(ES_CONTINUOUS) & ES_DISPLAY_REQUIRED) != 0;
}
