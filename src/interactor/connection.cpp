// SPDX-License-Identifier: MIT
// Finding the game window (a window titled as the game counts once its face
// reads as the game's: screen_reading.cpp), starting the game when there is
// none, and taking the window found: placed top-most (window_place.cpp) and
// focused so that its pixels can be read.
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

bool TDemineurInteractor::SearchGameWindow()
{
    Handle = 0;
    LastSearchEnd = SearchEnd::Complete;
    search_ = SearchProgress{desktop_.GetTickCount(), 0};
    GameMayHaveChanged();
    desktop_.EnumChildWindows(desktop_.GetDesktopWindow(), FindGameWindowProc, reinterpret_cast<std::intptr_t>(this));
    LastSearchWindows = search_->windows;
    search_.reset();
    // The callback stops the enumeration only after storing a window, so a
    // stored Handle is the sure sign of a match; an enumeration that failed
    // on its own, or was cut at a bound, leaves Handle at 0.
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

bool TDemineurInteractor::PassedOverUnreadableGame() const
{
    return std::any_of(PassedOver.begin(), PassedOver.end(), [](const PassedOverWindow& passed) {
        return passed.reason == PassedOverWindow::Reason::Covered ||
               passed.reason == PassedOverWindow::Reason::FaceUnreadable;
    });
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
        // One whole on the screen whose points still do not show lies under
        // a window that stays above it whatever it is asked.
        switch (FitOf(window)) {
        case WindowFit::HeldSmaller: reason = PassedOverWindow::Reason::HeldSmaller; break;
        case WindowFit::OffScreen: reason = PassedOverWindow::Reason::OffScreen; break;
        case WindowFit::Fits: reason = PassedOverWindow::Reason::Covered; break;
        case WindowFit::Unknown: reason = PassedOverWindow::Reason::FaceUnreadable; break;
        }
    }
    PassedOver.push_back({window, title, reason});
    return false;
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
    if (LastSearchEnd != SearchEnd::Complete) return MSI_ERROR;
    // A covered window titled as the game is most likely the game: another
    // would open under the same cover, and one more would be left open at
    // every try.
    if (PassedOverUnreadableGame()) return MSI_ERROR;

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
        // The game started is there, under a cover: no use looking on.
        if (LastSearchEnd != SearchEnd::Complete || PassedOverUnreadableGame() || !DisplayAnswers()) return MSI_ERROR;
    }
    return MSI_ERROR;
}

int TDemineurInteractor::GetWidth() const
{
    return Handle != 0 ? Width : MSI_ERROR;
}

int TDemineurInteractor::GetHeight() const
{
    return Handle != 0 ? Height : MSI_ERROR;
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

    // Within a search, each window is met within its time bound; a window
    // that vanished under the walk counts as one met, and the walk goes on.
    if (auto& search = interactor.search_) {
        if (desktop.GetTickCount() - search->startedMs >= TDemineurInteractor::kSearchTimeoutMs) {
            interactor.LastSearchEnd = TDemineurInteractor::SearchEnd::TimeBound;
            return 0;
        }
        ++search->windows;
    }
    std::array<char, kTitleBufferSize> title{}; // the last byte stays zero
    desktop.GetWindowTextA(window, title.data(), kTitleMaxCount);
    // The title first: most windows fail it, and each question to the
    // window is a round trip to the X server, each a wait behind whatever
    // another program asks of it.
    if (!IsGameTitle(title.data())) return 1;
    if (!desktop.IsWindowVisible(window)) return 1;
    // A window passed over stays passed over for this connection: each
    // costs its waits (a restore, a repaint) once.
    if (interactor.WasPassedOver(window) || !interactor.ShowsTheGame(window, title.data())) return 1;
    interactor.Handle = window;
    return 0;
}

void TDemineurInteractor::Sleep(std::uint32_t milliseconds)
{
    GameMayHaveChanged(); // the game runs on meanwhile, and a person may click it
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
