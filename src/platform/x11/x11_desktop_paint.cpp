// SPDX-License-Identifier: MIT
// X11Desktop: the synchronous repaint, device contexts and pixels.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <unordered_map>

#include "platform/win_values.h"
#include "platform/x11/pixel_colour.h"
#include "platform/x11/x11_desktop.h"
#include "platform/x11/x11_desktop_state.h"
#include "protocol/x11_protocol.h"

namespace {

ColorRef ToColorRef(Display* display, unsigned long pixel, Visual* visual, Colormap colormap)
{
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    if (visual != nullptr && (visual->c_class == TrueColor || visual->c_class == DirectColor)) {
        red = ChannelToByte(pixel, visual->red_mask);
        green = ChannelToByte(pixel, visual->green_mask);
        blue = ChannelToByte(pixel, visual->blue_mask);
    } else {
        XColor colour{};
        colour.pixel = pixel;
        XQueryColor(display, colormap, &colour);
        red = colour.red >> 8;
        green = colour.green >> 8;
        blue = colour.blue >> 8;
    }
    return red | (green << 8) | (blue << 16);
}

// One pixel as the server holds it; nothing on an X error (outside the
// window or the screen, window unmapped or gone), which XGetImage reports
// during the call.
std::optional<unsigned long> ReadRawPixel(Display* display, Window window, int x, int y)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

// The part of the client area that can show on the screen, in the window's
// coordinates: X reads no part of a window that lies off the screen.
ScreenRect ImageArea(const TrackedWindow& record)
{
    const ScreenRect& visible = record.coverage.visibleArea;
    const ScreenRect inWindow{visible.x - record.coverage.originX, visible.y - record.coverage.originY, visible.width,
                              visible.height};
    return ScreenRect{0, 0, record.width, record.height}.Intersection(inWindow);
}

// Reads the image of the window's client area; the window's record, with
// its coverage up to date, or null when nothing could be read.
TrackedWindow* ReadImage(X11DesktopState& state, Window window)
{
    // A change reported with the image's reply moves or resizes the area
    // to read: read again, a few times at most.
    for (int attempt = 0; attempt < 3; ++attempt) {
        TrackedWindow* record = state.tracker.Find(window);
        if (record == nullptr || !state.tracker.UpdateCoverage(*record)) return nullptr;
        const ScreenRect area = ImageArea(*record);
        if (area.width <= 0 || area.height <= 0) return record; // nothing to read: every point is invalid
        record->imageSerial = state.connection->errors().NextSerial();
        const bool read = record->image.Read(*state.connection, state.extensions.sharedMemory, window, area,
                                             record->visual, record->depth);
        if (read) ++state.counters.imageReads;
        // The events that came with the reply tell of changes the server
        // made before reading the image (those leave it alone) or after it
        // (those mark it stale for the next reading); the coverage now
        // holds for the moment of the reading.
        state.HandleAlreadyQueuedEvents();
        record = state.tracker.Find(window);
        if (record == nullptr || !state.tracker.UpdateCoverage(*record)) return nullptr;
        if (ImageArea(*record) == area) return read ? record : nullptr; // not read: unmapped or gone
    }
    return nullptr;
}

// Whether the window is known to show the game as it is, with no need to
// ask it again. With the Damage extension every change of its pixels is
// reported and clears the mark; without it the game's own painting (its
// timer, a person's click) is not, so the mark runs out a while after the
// answer that set it.
bool KnownUpToDate(const TrackedWindow& record)
{
    if (!record.upToDate || record.unanswered) return false;
    return record.damage != None || X11Connection::Clock::now() - record.upToDateSince <
                                        std::chrono::milliseconds(X11Desktop::kUnreportedChangeMs);
}

// A window that is not known up to date without the Damage extension: one
// pixel is read for each call, as it shows at that moment.
ColorRef ReadOnePixel(X11DesktopState& state, Window target, int x, int y)
{
    TrackedWindow* record = state.tracker.Find(target);
    if (record == nullptr) return CLR_INVALID;
    Visual* visual = record->visual;
    const Colormap colormap = record->colormap;
    const std::optional<unsigned long> pixel = ReadRawPixel(state.display(), target, x, y);
    if (!pixel) return CLR_INVALID;
    // The server sends the events of every change made before it read the
    // pixel ahead of the pixel itself: handle them, then judge the point
    // with the size and the stacking of that moment.
    state.HandleAlreadyQueuedEvents();
    record = state.tracker.Find(target);
    if (record == nullptr || x < 0 || y < 0 || x >= record->width || y >= record->height) return CLR_INVALID;
    if (!state.tracker.UpdateCoverage(*record) || !record->coverage.Shows(x, y)) return CLR_INVALID;
    return ToColorRef(state.display(), *pixel, visual, colormap);
}

} // namespace

X11Connection::Clock::duration X11DesktopState::RepaintWait() const
{
    return std::clamp<X11Connection::Clock::duration>(X11Desktop::kRepaintRoundTrips * roundTrip,
                                                      std::chrono::milliseconds(X11Desktop::kRepaintTimeoutMs),
                                                      std::chrono::milliseconds(X11Desktop::kRepaintTimeoutMaxMs));
}

std::chrono::milliseconds X11Desktop::RepaintTimeout() const
{
    return std::chrono::ceil<std::chrono::milliseconds>(state_->RepaintWait());
}

std::chrono::microseconds X11Desktop::RoundTrip() const
{
    return std::chrono::duration_cast<std::chrono::microseconds>(state_->roundTrip);
}

namespace {

// The repaint handshake: the game paints everything sent to it before, then
// answers. TRUE once it answered, FALSE when the window went away or the
// game did not answer in time.
WinBool Repaint(X11DesktopState& state, Window target, TrackedWindow* record)
{
    X11Connection& connection = *state.connection;
    Display* display = state.display();
    if (!record->speaksProtocol) {
        const auto version = connection.ReadProperty(target, connection.atoms().protocol, XA_CARDINAL);
        record->speaksProtocol = version && version->format == 32 && !version->items.empty() && version->items[0] >= 1;
    }
    if (!*record->speaksProtocol) {
        // A window that does not speak the protocol paints on its own; all
        // we can do is let the server handle what is pending.
        XSync(display, False);
        if (TrackedWindow* synced = state.tracker.Find(target)) synced->upToDate = synced->damage != None;
        state.HandleSocketEvents(); // any change reported meanwhile clears it again
        record = state.tracker.Find(target);
        if (record == nullptr) return 0;
        record->invalid = false;
        return 1;
    }

    // A game that left a request unanswered is asked again at most once per
    // timeout: every square read would otherwise wait the whole timeout, and
    // a stopped game would hold a board read for minutes. In between, the
    // call fails at once and the window's pixels read CLR_INVALID.
    if (record->unanswered && X11Connection::Clock::now() - record->lastRepaintWait < state.RepaintWait()) return 0;
    // Without the Damage extension an image is good only while the window
    // is known up to date: the one read before this handshake may be old.
    if (record->damage == None) record->image.MarkStale();

    state.lastSerial = state.lastSerial == 0xFFFFFFFFu ? 1 : state.lastSerial + 1; // 0 is never a serial
    state.lastSerialAnswered = false;
    state.lastSerialWindow = target;
    state.inputsBeforeLastSerial = state.tracker.InputsSent();
    ++state.counters.repaintHandshakes;
    const unsigned long firstRequest = connection.errors().NextSerial();
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = target;
    request.xclient.message_type = connection.atoms().repaint;
    request.xclient.format = 32;
    request.xclient.data.l[x11proto::kSerialSlot] = static_cast<long>(state.lastSerial);
    request.xclient.data.l[x11proto::kReplyWindowSlot] = static_cast<long>(connection.replyWindow());
    // No event mask: the event goes to the client that made the window.
    XSendEvent(display, target, False, NoEventMask, &request);
    // The echo: back from the server one round trip of ours later, ahead
    // of the answer. A measure from the last handshake stands until it
    // comes.
    if (state.echoAnswered) {
        XEvent echo{};
        echo.xclient.type = ClientMessage;
        echo.xclient.window = connection.replyWindow();
        echo.xclient.message_type = state.echoAtom;
        echo.xclient.format = 32;
        state.echoSerial = state.echoSerial == 0xFFFFFFFFu ? 1 : state.echoSerial + 1;
        echo.xclient.data.l[0] = static_cast<long>(state.echoSerial);
        state.echoAnswered = false;
        state.echoSent = X11Connection::Clock::now();
        XSendEvent(display, connection.replyWindow(), False, NoEventMask, &echo);
    }
    XFlush(display);

    const auto start = X11Connection::Clock::now();
    for (;;) {
        state.HandleSocketEvents(); // Xlib's queue must be empty before poll()
        // The echo may have come meanwhile: the wait follows the measure.
        const auto deadline = start + state.RepaintWait();
        if (state.lastSerialAnswered) {
            if (TrackedWindow* painted = state.tracker.Find(target)) painted->invalid = false;
            return 1;
        }
        if (state.dead() || state.tracker.Find(target) == nullptr ||
            connection.errors().FailedSince(firstRequest, target))
            return 0; // the window is gone: it will never answer
        if (X11Connection::Clock::now() >= deadline) {
            // Stopped or hung; the area stays invalid.
            if (TrackedWindow* late = state.tracker.Find(target)) {
                late->unanswered = true;
                late->lastRepaintWait = X11Connection::Clock::now(); // the interval runs from the end of the wait
            }
            return 0;
        }
        connection.WaitReadable(deadline);
    }
}

} // namespace

WinBool X11Desktop::InvalidateRect(WndHandle window, const WinRect*, WinBool)
{
    // The game always repaints its whole client area, so the rectangle and
    // the erase flag change nothing.
    if (state_->dead() || window == 0) return 0;
    state_->HandlePendingEvents(); // a window destroyed by now is known to be gone
    TrackedWindow* record = state_->tracker.Track(ToWindow(window));
    if (record == nullptr) return 0;
    record->invalid = true;
    return 1;
}

WinBool X11Desktop::UpdateWindow(WndHandle window)
{
    if (state_->dead() || window == 0) return 0;
    X11DesktopState& state = *state_;
    const Window target = ToWindow(window);
    state.awake.Tick();

    state.HandlePendingEvents();
    TrackedWindow* record = state.tracker.Track(target);
    if (record == nullptr) return 0;
    if (!record->invalid) return 1; // nothing to paint, as on Windows
    if (KnownUpToDate(*record)) {
        // Nothing has changed since the last handshake: no input sent, no
        // change reported by the server. Painting again would change no
        // pixel.
        record->invalid = false;
        ++state.counters.repaintsSkipped;
        return 1;
    }

    return Repaint(state, target, record);
}

bool X11Desktop::CaptureClient(WndHandle window, ClientImage& image)
{
    image.Reset(0, 0);
    if (state_->dead() || window == 0) return false;
    X11DesktopState& state = *state_;
    const Window target = ToWindow(window);
    state.awake.Tick();
    state.HandlePendingEvents();
    TrackedWindow* record = state.tracker.Track(target);
    if (record == nullptr) return false;
    const bool current = Repaint(state, target, record) != 0;
    record = state.tracker.Find(target);
    if (record == nullptr) return false;
    image.Reset(record->width, record->height);
    // A game that does not answer may show an old state: nothing read there
    // can be trusted, as nothing can be read under a covering window.
    if (record->unanswered) return false;
    record = ReadImage(state, target);
    if (record == nullptr || !record->image.held()) return current;
    // The size and the coverage of the moment the image was read.
    image.Reset(record->width, record->height);
    const WindowCoverage& coverage = record->coverage;
    const ScreenRect client{0, 0, record->width, record->height};
    const ScreenRect visible{coverage.visibleArea.x - coverage.originX, coverage.visibleArea.y - coverage.originY,
                             coverage.visibleArea.width, coverage.visibleArea.height};
    Display* display = state.display();
    Visual* visual = record->visual;
    const Colormap colormap = record->colormap;
    // A colour-mapped screen answers each colour with a round trip: each is
    // asked once per picture.
    const bool trueColour = visual != nullptr && (visual->c_class == TrueColor || visual->c_class == DirectColor);
    std::unordered_map<unsigned long, ColorRef> mapped;
    record->image.CopyTo(client.Intersection(visible).Intersection(record->image.area()), image, visual,
                         [&](unsigned long pixel) {
                             if (trueColour) return ToColorRef(display, pixel, visual, colormap);
                             const auto known = mapped.try_emplace(pixel, 0);
                             if (known.second) known.first->second = ToColorRef(display, pixel, visual, colormap);
                             return known.first->second;
                         });
    const auto hide = [&](const ScreenRect& r) {
        image.Hide(r.x - coverage.originX, r.y - coverage.originY, r.x + r.width - coverage.originX,
                   r.y + r.height - coverage.originY);
    };
    for (const ScreenRect& r : coverage.coveredBy) hide(r);
    if (coverage.stacking == Stacking::Paints)
        for (const ScreenRect& r : coverage.topLevelsAbove) hide(r);
    return current;
}

DcHandle X11Desktop::GetDC(WndHandle window)
{
    if (state_->dead()) return 0;
    Window target = state_->root(); // GetDC(0): the screen
    if (window != 0) {
        state_->HandlePendingEvents(); // a window destroyed by now has no context
        if (state_->tracker.Track(ToWindow(window)) == nullptr) return 0;
        target = ToWindow(window);
    }
    const DcHandle dc = state_->nextDeviceContext++;
    state_->deviceContexts.emplace(dc, target);
    return dc;
}

int X11Desktop::ReleaseDC(WndHandle, DcHandle dc)
{
    return state_->deviceContexts.erase(dc) > 0 ? 1 : 0;
}

ColorRef X11Desktop::GetPixel(DcHandle dc, int x, int y)
{
    X11DesktopState& state = *state_;
    if (state.dead()) return CLR_INVALID;
    const auto found = state.deviceContexts.find(dc);
    if (found == state.deviceContexts.end()) return CLR_INVALID;
    const Window target = found->second;
    Display* display = state.display();

    if (target == state.root()) {
        // The screen: what shows there, whatever window it belongs to.
        const std::optional<unsigned long> pixel = ReadRawPixel(display, target, x, y);
        if (!pixel) return CLR_INVALID;
        const int screen = state.connection->screen();
        return ToColorRef(display, *pixel, DefaultVisual(display, screen), DefaultColormap(display, screen));
    }

    state.HandlePendingEvents(); // a change of the stacking or of the pixels since the last call
    TrackedWindow* record = state.tracker.Track(target);
    if (record == nullptr || !state.tracker.UpdateCoverage(*record)) return CLR_INVALID;
    // A game that does not answer may show an old state: nothing read there
    // can be trusted, as nothing can be read under a covering window.
    if (record->unanswered) return CLR_INVALID;
    if (record->damage == None && !KnownUpToDate(*record)) return ReadOnePixel(state, target, x, y);

    // A new image after a change; the one just read answers this call even
    // if events that came with it tell of a later change (the window showed
    // it at the moment of the reading).
    if (!record->image.fresh() || record->image.area() != ImageArea(*record)) {
        record = ReadImage(state, target);
        if (record == nullptr || !record->image.held()) return CLR_INVALID;
    }
    // (X reads a window's border without an error: the size check keeps it
    // out of the client area.)
    if (x < 0 || y < 0 || x >= record->width || y >= record->height) return CLR_INVALID;
    if (!record->coverage.Shows(x, y) || !record->image.Holds(x, y)) return CLR_INVALID;
    return ToColorRef(display, record->image.Pixel(x, y), record->visual, record->colormap);
}

int X11Desktop::GetDeviceCaps(DcHandle dc, int index)
{
    if (state_->dead() || !state_->deviceContexts.contains(dc)) return 0;
    state_->HandlePendingEvents(); // a change of the screen's size since the last call
    Display* display = state_->display();
    const int screen = state_->connection->screen();
    switch (index) {
    case HORZSIZE: return DisplayWidthMM(display, screen);
    case VERTSIZE: return DisplayHeightMM(display, screen);
    case HORZRES: return DisplayWidth(display, screen);
    case VERTRES: return DisplayHeight(display, screen);
    case BITSPIXEL: return DefaultDepth(display, screen);
    default: return 0;
    }
}
