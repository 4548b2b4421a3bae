// SPDX-License-Identifier: MIT
// What the X11 desktop knows about the windows it acts on, kept true by
// the server's events rather than by asking again on every call.
//
// The first call on a window selects its structure, property and focus
// events and reads its attributes once; from then on its size, whether it
// speaks the repaint protocol, whether it has the focus and whether it
// still exists come from events, so that the calls of a square reading
// (GetClientRect, SetFocus, UpdateWindow, GetDC, GetPixel) cost no round
// trip beyond the repaint handshake and the pixel itself.
//
// Whether a window's pixels may have changed comes from events too: the
// Damage extension reports every drawing into the window (the game's own
// painting, its timer included), Expose every part the server lost, and the
// structure events every move, resize and change of the stacking. After a
// completed repaint handshake the window is known to be up to date until
// one of them arrives or we send it input, and its image (window_image.h)
// stays good until a change that the server made after reading it. Without
// the Damage extension the game's own painting goes unreported, so the mark
// also runs out a short while after the handshake (X11Desktop::
// kUnreportedChangeMs), and the next reading asks the game again.
//
// The coverage of a window (window_coverage.h) is measured when first
// needed: walking up from the window, the tracker selects the substructure
// events of every ancestor before it reads the stacking order, so any later
// change of a sibling above the window or above an ancestor (map, unmap,
// move, resize, restack, reparent, destroy) arrives as an event and marks
// the coverage stale. It is measured again only then.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "platform/x11/window_coverage.h"
#include "platform/x11/window_image.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_extensions.h"

struct TrackedWindow {
    Window window = None;
    // The client area: the window's size, but no more than the largest size
    // its client declares (WM_NORMAL_HINTS). A window manager that makes
    // every window fill the screen stretches a fixed-size window against
    // its hints; the client still draws only its own size, at the top left,
    // and what lies beyond is nobody's drawing. Nor is it less than the
    // smallest size the client declares: a compositor that tiles windows
    // squeezes a fixed-size window against its hints, the client still draws
    // its whole size, and the part beyond the window is cut off (its points
    // read as not on the screen).
    int width = 0;
    int height = 0;
    int serverWidth = 0; // the size the server reports
    int serverHeight = 0;
    int maxWidth = 0; // the largest size the client declares; 0: none
    int maxHeight = 0;
    int minWidth = 0; // the smallest size the client declares; 0: none
    int minHeight = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = None;
    std::optional<bool> speaksProtocol; // unknown until read, and again after the property changes
    bool hasFocus = false;              // known to hold the input focus
    std::optional<bool> ownProcess;     // a window of this process; unknown until SetFocus asks
    bool invalid = false;               // InvalidateRect was called, UpdateWindow has not painted yet
    // A repaint request went unanswered: the game is stopped or hung, and
    // what its window shows may be an old state. Cleared by any answer.
    bool unanswered = false;
    std::chrono::steady_clock::time_point lastRepaintWait{}; // when UpdateWindow last gave up waiting for it
    bool coverageValid = false;
    WindowCoverage coverage;
    // What the server reports of the window's pixels: None without the
    // Damage extension.
    XID damage = None;
    // The last repaint handshake completed and nothing has changed since:
    // no input sent, no damage, exposure or structure event. Without the
    // Damage extension it holds for a while after its answer only.
    bool upToDate = false;
    std::chrono::steady_clock::time_point upToDateSince{}; // when that answer came
    // The client area as read after the last change; the request that read
    // it, so that events of changes made before it do not discard it.
    WindowImage image;
    unsigned long imageSerial = 0;
};

class WindowTracker {
public:
    WindowTracker(X11Connection& connection, const X11Extensions& extensions);

    // The record of a window, made on its first use. Null when the window
    // does not exist. Records go away with their windows, so a pointer is
    // good only until the next event is handled.
    TrackedWindow* Track(Window window);
    TrackedWindow* Find(Window window);

    // Brings the records up to date with one event. Answers true when the
    // event told of a destroyed window.
    bool HandleEvent(const XEvent& event);

    // Input went to some window: whatever any window shows may change.
    void InputSent();
    // How many times input was sent: a repaint answer says a window is up
    // to date only when no input went out after its request.
    std::uint64_t InputsSent() const { return inputsSent_; }

    // The screen changed its size: what shows of every window may have
    // changed with it.
    void ScreenChanged(unsigned long serial) { CoverageChanged(serial); }

    // Measures the coverage again when it is stale. False when the window
    // or one of its ancestors went away meanwhile.
    bool UpdateCoverage(TrackedWindow& record);

private:
    void SelectEvents(Window window, long mask);
    // Reads the window's size hints again and sets its client area.
    void ReadSizeHints(TrackedWindow& record);
    static void SetClientArea(TrackedWindow& record);
    void CoverageChanged(unsigned long serial);
    // An event with this serial says that the window's pixels may have
    // changed.
    static void ContentChanged(TrackedWindow* record, unsigned long serial);
    bool MeasureCoverage(TrackedWindow& record);

    X11Connection& connection_;
    const X11Extensions& extensions_;
    std::unordered_map<Window, TrackedWindow> windows_;
    std::unordered_map<Window, long> selectedMasks_; // what we asked of each window: XSelectInput replaces
    std::uint64_t inputsSent_ = 0;
};
