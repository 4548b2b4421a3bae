// SPDX-License-Identifier: MIT
// winmine.exe's window: a thin X11 front over WinmineGame.
//
// It shows the game's pixels exactly (the client area is the whole
// window, fixed in size, resized with the level), takes real mouse buttons
// and keys, and speaks the protocol of docs/x11-protocol.md: it publishes
// the protocol version and its menu bar as properties, carries out
// WM_COMMAND client messages, and answers repaint requests once the
// repaint is on its way to the server.
//
// Painting keeps the last frame in a server-side pixmap, and the window
// always shows the pixmap (and, where a window manager makes the window
// larger than the game, the game's light grey beyond it): when the game changes, only the rectangle of
// changed pixels is sent and copied to the window; a part of the window
// that the server reports exposed is copied back from the pixmap.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "game/pixel_buffer.h"
#include "game/winmine_game.h"
#include "game/winmine_options.h"

class X11GameWindow {
public:
    X11GameWindow(Display* display, WinmineGame& game, const WinmineOptions& options);
    ~X11GameWindow();
    X11GameWindow(const X11GameWindow&) = delete;
    X11GameWindow& operator=(const X11GameWindow&) = delete;

    // Runs until the window is closed; answers the exit status.
    int Run();

private:
    struct Atoms {
        Atom wmProtocols, wmDeleteWindow, utf8String, netWmName, netWmPid, protocol, repaint, repaintDone, command,
            menu, wmState;
    };

    void PublishProperties(const WinmineOptions& options);
    void SetFixedSize();
    // Follows a change of level: the window takes the new client size.
    void FitToGame();
    void CreateBackingPixmap();

    // Handles one event; false when the window is to close.
    bool HandleEvent(const XEvent& event);
    bool HandleClientMessage(const XClientMessageEvent& message);
    void AnswerRepaint(Window replyWindow, long serial);

    std::uint64_t NowMs() const;
    // Brings the game's clock forward and marks a change of the timer.
    void Tick();
    // When the game changed since it was last painted: paints it into the
    // pixmap, and the changed part onto the window.
    void Present();
    // Paints the game into the pixmap; answers the rectangles that changed.
    std::vector<XRectangle> UploadChangedPixels();
    void CopyToWindow(const XRectangle& area);
    // Paints an exposed part of the window: the game from the pixmap, and
    // what lies beyond the game's size in the game's light grey.
    void Repaint(const XRectangle& area);
    // Asks again for the window to be mapped when the first request was
    // lost: nothing mapped the window and no window manager took it.
    void RepeatLostMapRequest(std::uint64_t now);

    Display* display_;
    WinmineGame& game_;
    Window window_ = None;
    GC gc_ = nullptr;
    Pixmap backing_ = None;
    Visual* visual_;
    int depth_;
    Atoms atoms_{};

    int width_ = 0; // the game's client size
    int height_ = 0;
    // The window's size as the server has it: larger than the game's when a
    // window manager stretches it against its size hints (a tiling one).
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    bool stale_ = true; // the game changed since it was last painted
    int paintedTimer_ = -1;
    bool mappedOnce_ = false;          // a MapNotify came: the map request was carried out
    std::uint64_t nextMapRequest_ = 0; // when the map is asked for again while it is not
    PixelBuffer painted_;              // what the pixmap holds
    PixelBuffer next_;
    XImage* image_ = nullptr; // the server-format copy of next_, for uploads
    std::vector<char> imageBytes_;
};
