// SPDX-License-Identifier: MIT
// The link to the game: finds or starts it, reads its window's pixels and
// sends it clicks and menu commands, through a Desktop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"

// A window titled as the game that Connect did not take, and why.
struct PassedOverWindow {
    enum class Reason {
        NoGameFace,     // it shows colours where the game shows its face: not the game
        FaceUnreadable, // nothing can be read where the face would be, even on top
        Covered,        // whole on the screen, yet another window stays above it: its window manager keeps it there
        NotRestored,    // minimised, and it did not come back when restored
        HeldSmaller,    // the window manager keeps the window smaller than the game it holds
        OffScreen,      // it lies off the screen, and the window manager did not move it onto it
    };
    WndHandle window = 0;
    std::string title; // Windows-1252, as the search read it
    Reason reason = Reason::NoGameFace;
};

class TDemineurInteractor {
public:
    // Connects at once; a failed connection shows only as Handle being 0.
    // A game that has to be started is started at the level of that index
    // (0 beginner, 1 intermediate, 2 expert; any other: the game's own).
    explicit TDemineurInteractor(Desktop& desktop, int startLevelIndex = -1);
    // Gives every window it made top-most its place among the ordinary
    // windows again: the game is left as it was found, not kept above the
    // windows a person opens after the batch.
    virtual ~TDemineurInteractor();
    TDemineurInteractor(const TDemineurInteractor&) = delete;
    TDemineurInteractor& operator=(const TDemineurInteractor&) = delete;

    // Connection and window placement.
    std::uint8_t Connect();
    std::uint8_t PlaceWindow(WndHandle insertAfter);
    int GetWidth() const;
    int GetHeight() const;

    // Screen reading. Every reading decodes one picture of the client area
    // (Capture); the first reading after anything that may change the game
    // (input sent, a wait, the window placed, another window connected)
    // takes a new one, the others read the same.
    void Capture();
    std::uint8_t ReadBoardSize();
    std::uint8_t GetSymbol(std::uint8_t x, std::uint8_t y);
    std::uint16_t ReadMineCounter();
    std::uint16_t ReadDigit(std::int16_t x, std::int16_t y);
    std::uint8_t GetGameState();

    // Game input.
    std::uint8_t ClickSquare(std::uint8_t x, std::uint8_t y, bool mark);
    std::uint8_t SelectGameMenuItem(int position);
    std::uint8_t NewGame();

    // The game loop and the batch runner wait, read the clock and check the
    // game window through the interactor, their one link to the desktop.
    void Sleep(std::uint32_t milliseconds);
    std::uint32_t GetTickCount();
    // Whether the connected game window still exists (false when none is).
    bool GameWindowExists();
    // Brings back a game window that cannot be read: restored when
    // minimised, then placed on top at its place again and focused, which
    // shows a window that its window manager hides otherwise (on X11 one
    // left on another desktop, or shaded). MSI_OK when that was done,
    // MSI_ERROR when the window stays minimised, could not be shown, or no
    // game window is connected.
    std::uint8_t BringBack();
    // Whether the connected game window is minimised (false when none is).
    bool IsMinimised();
    // Whether a screen saver or a locker holds the screen: nothing can be
    // read until the person comes back.
    bool ScreenLocked();
    // The screen kept awake for the batch, or let sleep (the desktop's
    // SetThreadExecutionState). LetScreenSleep answers whether it was kept
    // awake, so that the game loop can let it sleep while it is locked and
    // keep it awake again only when the batch did.
    void KeepScreenAwake();
    bool LetScreenSleep();

    // Where a window stands against the game it holds and the screen, for
    // the messages that say why its pixels cannot be read: a window manager
    // (a compositor) may refuse to move a window or to let it grow.
    enum class WindowFit {
        Unknown,     // the desktop cannot tell, or no window
        Fits,        // as large as its client area, and wholly on the screen
        HeldSmaller, // smaller than its client area: the rest of the game is cut off
        OffScreen,   // partly or wholly off the screen
    };
    WindowFit FitOf(WndHandle window);

    // The windows titled as the game that the connection passed over, in
    // the order met. Each window is looked at once per connection: one
    // passed over is not looked at again by the later searches. The
    // interactor writes no log: its callers report them.
    std::vector<PassedOverWindow> PassedOver;
    // The current directory the game was to start in when its start failed
    // ("." for our own), so that a caller can name it (a stale Windows
    // directory makes every start fail); empty when no start failed.
    std::string StartFailedIn;
    // The desktop's error code for that failed start (GetLastError), 0 when
    // it gave none.
    std::uint32_t StartError = 0;
    // How the last search for the game's window ended: at the end of the
    // window list (or at the game), or at its time bound, which holds
    // whatever another program does to the windows meanwhile. A search cut
    // short starts no game: the game may be among the windows it did not
    // reach.
    enum class SearchEnd { Complete, TimeBound };
    SearchEnd LastSearchEnd = SearchEnd::Complete;
    std::uint32_t LastSearchWindows = 0; // the windows it looked at
    // The readings of the game (board size, squares, counter, face) whose
    // picture was taken after a repaint that failed, since the connection:
    // what they read is what the window showed before, not the game as it
    // is. The game loop looks at
    // it to tell a turn that saw the game from one that did not.
    std::uint64_t UnrepaintedReadings = 0;

    WndHandle Handle = 0;
    std::uint8_t Width = 0;
    std::uint8_t Height = 0;

    // Connect starts no game while a window titled as the game was passed
    // over as covered, or unreadable for a cause it cannot tell: one game
    // window a display, found again by the next connection.
    // After starting the game, Connect looks for its window this many times,
    // 100 ms apart, before it gives up: about 10 s in all.
    static constexpr int kSearchesAfterStart = 100;
    static constexpr std::uint32_t kSearchPauseMs = 100;
    // How long a started game has to show its window, for the messages
    // that say it did not.
    static constexpr std::uint32_t kStartWaitMs = kSearchesAfterStart * kSearchPauseMs;
    // One search looks at windows for this long at most, the face checks
    // of windows titled as the game included (about 1 s each): far beyond
    // a screen of thousands of windows, searched in about 1.5 s.
    static constexpr std::uint32_t kSearchTimeoutMs = 30000;
    // A minimised window asked to restore is looked at this many times,
    // 100 ms apart, before it counts as not restored: about 1 s. A window
    // titled as the game whose face does not read is read as often again
    // (on top, when it could not be read where it was) before it is passed
    // over.
    static constexpr int kRestoreChecks = 10;
    static constexpr std::uint32_t kRestorePauseMs = 100;
    // What a window adds around its client area, at most, for PlaceWindow's
    // check that the window fits on the screen: borders on both sides, and
    // above the client area a caption and a menu bar (on X11 the window
    // manager's frame).
    static constexpr int kFrameAllowanceX = 16;
    static constexpr int kFrameAllowanceY = 64;

private:
    friend WinBool FindGameWindowProc(WndHandle window, std::intptr_t param);

    // One enumeration of every window below the desktop; true when it
    // stored a game window in Handle.
    bool SearchGameWindow();
    // Top-most, focused: the end of every successful Connect.
    std::uint8_t TakeFoundWindow();
    // The picture the readings decode: the current one, or a new one when
    // the game may have changed since it was taken.
    const ClientImage& Picture();
    void GameMayHaveChanged();
    // Whether the window stays above the ordinary ones.
    bool IsTopMost(WndHandle window);
    // Takes back the top-most place of a window that this interactor gave
    // it; a window that was top-most before keeps it.
    void LeaveAsFound(WndHandle window);
    // The screen's size in pixels, as PlaceWindow reads it.
    struct ScreenSize {
        int width = 0;
        int height = 0;
        bool operator==(const ScreenSize&) const = default;
    };
    ScreenSize ReadScreenSize();

    // What the face probes of a window show: the game's face (yellow or
    // black at each probe, yellow at one at least), colours that belong to
    // no face, or nothing readable (covered, off the screen, not answering).
    enum class FaceReading { GameFace, NotAFace, Unreadable };
    FaceReading ReadFaceOf(WndHandle window);
    // Restores a minimised window and waits a bounded time for it to show;
    // true when it is not minimised afterwards.
    bool Restore(WndHandle window);
    // Whether a visible window titled as the game shows the game: restored
    // when minimised, brought to its place on top when its face cannot be
    // read where it is. A window that does not is recorded in PassedOver and
    // left where it was put, no longer top-most.
    bool ShowsTheGame(WndHandle window, const char* title);
    bool WasPassedOver(WndHandle window) const;
    // Whether a window passed over could not be read while it lies whole on
    // the screen (covered, or the desktop cannot tell why): it may well be
    // the game, and a game started beside it would open under the same
    // cover.
    bool PassedOverUnreadableGame() const;

public:
    // Whether the display still answers: false once the window system is
    // gone (an X server that went away), where no window can be found.
    bool DisplayAnswers();

private:
    // The search under way: when it began, and the windows met so far.
    struct SearchProgress {
        std::uint32_t startedMs = 0;
        std::uint32_t windows = 0;
    };
    std::optional<SearchProgress> search_;
    int startLevelIndex_ = -1;
    Desktop& desktop_;
    // The client area of the window when PlaceWindow last placed it, and
    // the screen's size then: a change of either (a level's command, a
    // screen that changes its mode) may leave the window off the screen.
    std::optional<WinRect> placedClient_;
    ScreenSize placedScreen_;
    // The windows PlaceWindow made top-most that were not before.
    std::vector<WndHandle> madeTopMost_;
    // The last picture of the game window, of which window, and whether
    // nothing that may change the game happened since it was taken.
    ClientImage picture_;
    WndHandle pictureOf_ = 0;
    bool pictureCurrent_ = false;
    bool pictureRepainted_ = false; // taken after a repaint that the window answered
};

// The command line that starts the game at the level of that index
// ("winmine.exe --level expert"), or bare ("winmine.exe") for an index that
// names no level. The stand-in game reads the option on Linux and Windows.
std::string GameCommandLine(int levelIndex);
// The left edge (or top edge) of a window windowSize pixels wide (or high)
// that is to be placed at place on a screen of screenSize pixels: place when
// the window fits there whole, else the nearest place where it does (0 when
// it is larger than the screen). A size of 0 or less is unknown: place.
int PlaceOnScreen(int place, std::int64_t windowSize, int screenSize);
// The Windows directory (on Linux the platform layer's stand-in for it), or
// an empty text when it cannot be read or does not fit in 255 bytes.
std::string GetWindowsDir(Desktop& desktop);
// The callback of Connect's window enumeration; param is the interactor.
WinBool FindGameWindowProc(WndHandle window, std::intptr_t param);
