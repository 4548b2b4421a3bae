// SPDX-License-Identifier: MIT
// X11Desktop: opening, events, windows (enumeration, titles, visibility,
// place, focus, size), processes and time. Painting and pixels are in
// x11_desktop_paint.cpp, menus and messages in x11_desktop_input.cpp.
#include "platform/x11/x11_desktop.h"
#include "core/monotonic_clock.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "core/windows_1252.h"
#include "platform/win_values.h"
#include "platform/x11/player_selection.h"
#include "platform/x11/screen_lock.h"
#include "platform/x11/window_raise.h"
#include "platform/x11/x11_desktop_state.h"
#include "protocol/x11_protocol.h"

namespace {

// _NET_WM_STATE client message actions (EWMH).
constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;
constexpr long kSourceApplication = 1;

constexpr auto kMapPollInterval = std::chrono::milliseconds(5);

// A title in another encoding than STRING or UTF8_STRING (COMPOUND_TEXT in
// practice), as UTF-8.
std::string TextPropertyToUtf8(Display* display, const X11Property& property)
{
    XTextProperty text{};
    text.value = reinterpret_cast<unsigned char*>(const_cast<char*>(property.bytes.data()));
    text.encoding = property.type;
    text.format = 8;
    text.nitems = property.bytes.size();
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &text, &list, &count) < Success || list == nullptr) return property.bytes;
    std::string result = count > 0 && list[0] != nullptr ? std::string(list[0]) : std::string();
    XFreeStringList(list);
    return result;
}

} // namespace

std::unique_ptr<X11Desktop> X11Desktop::Open(const char* displayName, std::string* error)
{
    std::unique_ptr<X11Connection> connection = X11Connection::Open(displayName, error);
    if (!connection) return nullptr;
    return std::unique_ptr<X11Desktop>(new X11Desktop(std::make_unique<X11DesktopState>(std::move(connection))));
}

X11Desktop::X11Desktop(std::unique_ptr<X11DesktopState> state) : state_(std::move(state)) {}

X11Desktop::~X11Desktop() = default;

X11Desktop::Counters X11Desktop::counters() const
{
    return state_->counters;
}

void X11DesktopState::HandlePendingEvents()
{
    if (!watch.MaybeReadable()) {
        HandleAlreadyQueuedEvents();
        return;
    }
    HandleSocketEvents();
    watch.DoneReading();
}

void X11DesktopState::HandleSocketEvents()
{
    XEvent event;
    while (connection->NextQueuedEvent(event)) HandleEvent(event);
}

void X11DesktopState::HandleAlreadyQueuedEvents()
{
    XEvent event;
    while (connection->NextAlreadyQueuedEvent(event)) HandleEvent(event);
}

void X11DesktopState::WatchScreenSize()
{
    if (extensions.randr) XRRSelectInput(display(), root(), RRScreenChangeNotifyMask);
}

void X11DesktopState::HandleEvent(const XEvent& event)
{
    const X11Atoms& atoms = connection->atoms();
    if (extensions.randr && event.type == extensions.screenChangeNotify) {
        XRRUpdateConfiguration(const_cast<XEvent*>(&event));
        tracker.ScreenChanged(event.xany.serial);
        return;
    }
    if (event.type == ClientMessage && event.xclient.window == connection->replyWindow()) {
        if (event.xclient.format != 32) return;
        if (event.xclient.message_type == echoAtom) {
            if (x11proto::Low32(event.xclient.data.l[0]) == echoSerial && !echoAnswered) {
                echoAnswered = true;
                roundTrip = X11Connection::Clock::now() - echoSent;
            }
            return;
        }
        if (event.xclient.message_type != atoms.repaintDone) return;
        if (x11proto::Low32(event.xclient.data.l[x11proto::kSerialSlot]) == lastSerial && !lastSerialAnswered) {
            lastSerialAnswered = true;
            // Painted, and up to date until the next change: the events
            // of changes before the answer have been handled, those after
            // it come next. Not so for an answer that comes late, after
            // UpdateWindow gave up on it and more input went out: the game
            // painted before it handled that input, and the next reading
            // must ask again. Without the Damage extension the mark holds
            // for a while only (UpdateWindow).
            if (TrackedWindow* record = tracker.Find(lastSerialWindow)) {
                record->upToDate = tracker.InputsSent() == inputsBeforeLastSerial;
                record->upToDateSince = X11Connection::Clock::now();
            }
        }
        // Any answer, even a late one to an earlier serial, says the game
        // runs again; only the last serial says it has painted for us.
        const auto painter = static_cast<Window>(x11proto::Low32(event.xclient.data.l[x11proto::kGameWindowSlot]));
        if (TrackedWindow* record = tracker.Find(painter)) record->unanswered = false;
        return;
    }
    if (event.type == SelectionRequest && event.xselectionrequest.owner == connection->replyWindow()) {
        RefusePlayerSelectionRequest(display(), event.xselectionrequest);
        return;
    }
    // A game that closed its window has most likely ended.
    if (tracker.HandleEvent(event)) processes.ReapEnded();
}

WndHandle X11Desktop::GetDesktopWindow()
{
    return state_->root();
}

WinBool X11Desktop::EnumChildWindows(WndHandle parent, WindowEnumProc proc, std::intptr_t param)
{
    if (proc == nullptr || state_->dead()) return 1;
    X11Connection& connection = *state_->connection;
    // Depth first: a window, then the windows inside it. Each window's
    // children are listed once, when the walk reaches it: a window that goes
    // away during the walk simply has no children to visit, and the walk
    // goes on from the list it holds, never from the start. Windows still
    // to visit wait on a stack of our own, so that windows nested however
    // deep cost memory, not the thread's stack.
    // X lists children bottom of the stack first: each level's list is
    // taken from its end, topmost first.
    std::vector<std::vector<Window>> pending; // per level, the windows left
    const auto push = [&](Window window) {
        std::optional<X11Tree> tree = connection.QueryTree(window);
        if (tree && !tree->children.empty()) pending.push_back(std::move(tree->children));
    };
    push(parent == 0 ? state_->root() : ToWindow(parent));
    while (!pending.empty()) {
        const Window window = pending.back().back();
        pending.back().pop_back();
        if (pending.back().empty()) pending.pop_back();
        if (!proc(window, param) || state_->dead()) return 0;
        push(window);
    }
    return 1;
}

int X11Desktop::GetWindowTextA(WndHandle window, char* buffer, int maxCount)
{
    if (buffer == nullptr || maxCount <= 0) return 0;
    buffer[0] = '\0';
    if (state_->dead() || window == 0) return 0;
    X11Connection& connection = *state_->connection;
    const X11Atoms& atoms = connection.atoms();

    std::string title;
    if (auto name = connection.ReadProperty(ToWindow(window), atoms.netWmName, atoms.utf8String)) {
        title = Utf8ToWindows1252(name->bytes);
    } else if (auto legacy = connection.ReadProperty(ToWindow(window), XA_WM_NAME); legacy && legacy->format == 8) {
        if (legacy->type == XA_STRING)
            title = Latin1ToWindows1252(legacy->bytes);
        else if (legacy->type == atoms.utf8String)
            title = Utf8ToWindows1252(legacy->bytes);
        else
            title = Utf8ToWindows1252(TextPropertyToUtf8(state_->display(), *legacy));
    }
    title.resize(std::strlen(title.c_str())); // a Windows title ends at its first zero
    const std::size_t copied = std::min(title.size(), static_cast<std::size_t>(maxCount - 1));
    std::memcpy(buffer, title.data(), copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

namespace {

// ICCCM WM_STATE: the state a window manager keeps on each client window.
constexpr std::uint32_t kNormalState = 1;
constexpr std::uint32_t kIconicState = 3;
// _NET_WM_DESKTOP of a window shown on every desktop (EWMH).
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
// _NET_WM_DESKTOP client message: the source of the request (EWMH: 2 is a
// pager, which a window manager obeys at once; 1, an application, it may
// only mark as demanding attention).
constexpr long kSourcePager = 2;

// The window's state in WM_STATE, which a window manager keeps on each
// window it manages; nothing for a window no manager manages.
std::optional<std::uint32_t> ReadWmState(X11Connection& connection, Window window)
{
    const Atom wmState = XInternAtom(connection.display(), "WM_STATE", False);
    const auto state = connection.ReadProperty(window, wmState, wmState);
    if (!state || state->format != 32 || state->items.empty()) return std::nullopt;
    return state->items[0];
}

bool HasIconicWmState(X11Connection& connection, Window window)
{
    return ReadWmState(connection, window) == kIconicState;
}

// How an EWMH window manager hides a window it keeps iconic in WM_STATE:
// minimised (_NET_WM_STATE_HIDDEN), shaded to its title bar, or left on a
// desktop other than the current one. Only the first is minimised.
struct HiddenBy {
    bool minimised = false;
    bool shaded = false;
    std::optional<std::uint32_t> otherDesktop; // the current desktop, when the window is on another
};

std::optional<std::uint32_t> ReadCardinal(X11Connection& connection, Window window, const char* name)
{
    const auto value = connection.ReadProperty(window, XInternAtom(connection.display(), name, False), XA_CARDINAL);
    if (!value || value->format != 32 || value->items.empty()) return std::nullopt;
    return value->items[0];
}

// Whether the window manager hides every window to show the desktop
// (_NET_SHOWING_DESKTOP): it unmaps them and leaves them in the normal
// state, as no other hiding does.
bool ShowingDesktop(X11Connection& connection)
{
    return ReadCardinal(connection, connection.root(), "_NET_SHOWING_DESKTOP").value_or(0) != 0;
}

// A window hidden to show the desktop: managed, in the normal state, and
// not viewable while the desktop shows.
bool HiddenToShowTheDesktop(X11Connection& connection, Window window, const XWindowAttributes& attributes)
{
    return attributes.map_state != IsViewable && ReadWmState(connection, window) == kNormalState &&
           ShowingDesktop(connection);
}

HiddenBy ReadHiddenBy(X11Connection& connection, Window window)
{
    Display* display = connection.display();
    HiddenBy hidden;
    if (auto states = connection.ReadProperty(window, connection.atoms().netWmState, XA_ATOM)) {
        const Atom minimised = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
        const Atom shaded = XInternAtom(display, "_NET_WM_STATE_SHADED", False);
        for (const std::uint32_t state : states->items) {
            hidden.minimised = hidden.minimised || state == minimised;
            hidden.shaded = hidden.shaded || state == shaded;
        }
    }
    const auto current = ReadCardinal(connection, connection.root(), "_NET_CURRENT_DESKTOP");
    const auto desktop = ReadCardinal(connection, window, "_NET_WM_DESKTOP");
    if (current && desktop && *desktop != kAllDesktops && *desktop != *current) hidden.otherDesktop = *current;
    return hidden;
}

void SendToWindowManager(Display* display, Window root, Window window, Atom type, const std::vector<long>& data)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (std::size_t i = 0; i < data.size() && i < 5; ++i) event.xclient.data.l[i] = data[i];
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// Asks the window manager to show a window it hides without minimising it:
// brought to the current desktop, unshaded, the desktop no longer shown in
// its stead. Nothing for any other window. None of these requests moves
// the keyboard focus.
void BringToCurrentDesktop(X11Connection& connection, Window window)
{
    Display* display = connection.display();
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) != 0 &&
        HiddenToShowTheDesktop(connection, window, attributes))
        SendToWindowManager(display, connection.root(), connection.root(),
                            XInternAtom(display, "_NET_SHOWING_DESKTOP", False), {0});
    const HiddenBy hidden = ReadHiddenBy(connection, window);
    if (hidden.otherDesktop)
        SendToWindowManager(display, connection.root(), window, XInternAtom(display, "_NET_WM_DESKTOP", False),
                            {static_cast<long>(*hidden.otherDesktop), kSourcePager});
    if (hidden.shaded)
        SendToWindowManager(display, connection.root(), window, connection.atoms().netWmState,
                            {kNetWmStateRemove, static_cast<long>(XInternAtom(display, "_NET_WM_STATE_SHADED", False)),
                             0, kSourcePager});
}

} // namespace

WinBool X11Desktop::IsWindowVisible(WndHandle window)
{
    if (state_->dead() || window == 0) return 0;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(state_->display(), ToWindow(window), &attributes) == 0) return 0;
    if (attributes.map_state == IsViewable) return 1;
    // Iconified by its window manager (minimised, or hidden on another
    // desktop), or hidden while the desktop shows: still visible, as a
    // minimised window is on Windows.
    return HasIconicWmState(*state_->connection, ToWindow(window)) ||
                   HiddenToShowTheDesktop(*state_->connection, ToWindow(window), attributes)
               ? 1
               : 0;
}

WinBool X11Desktop::IsIconic(WndHandle window)
{
    if (state_->dead() || window == 0) return 0;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(state_->display(), ToWindow(window), &attributes) == 0) return 0;
    if (attributes.map_state == IsViewable) return 0;
    if (!HasIconicWmState(*state_->connection, ToWindow(window))) return 0;
    // An EWMH manager keeps a window on another desktop, or shaded, iconic
    // in WM_STATE too; it says which windows are minimised (HIDDEN).
    const HiddenBy hidden = ReadHiddenBy(*state_->connection, ToWindow(window));
    return hidden.minimised || (!hidden.shaded && !hidden.otherDesktop) ? 1 : 0;
}

WinBool X11Desktop::ShowWindow(WndHandle window, int command)
{
    if (state_->dead() || window == 0 || command != SW_RESTORE) return 0;
    X11Connection& connection = *state_->connection;
    Display* display = state_->display();
    const Window target = ToWindow(window);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, target, &attributes) == 0) return 0;
    const WinBool wasVisible = IsWindowVisible(window);
    if (attributes.map_state == IsViewable) return wasVisible;

    // Viewable within the bound: false when it is not, or is gone.
    const auto showsWithin = [&](std::uint32_t milliseconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!state_->dead()) {
            if (XGetWindowAttributes(display, target, &attributes) == 0) return false;
            if (attributes.map_state == IsViewable) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(kMapPollInterval);
        }
        return false;
    };

    // First what shows the window without moving the keyboard focus: a
    // minimised window loses its hidden state (as a pager asks), a window
    // on another desktop comes to this one.
    BringToCurrentDesktop(connection, target);
    const Atom hiddenState = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    const bool minimised = ReadHiddenBy(connection, target).minimised;
    if (minimised)
        SendToWindowManager(display, connection.root(), target, connection.atoms().netWmState,
                            {kNetWmStateRemove, static_cast<long>(hiddenState), 0, kSourcePager});
    XSync(display, False);
    if (minimised && showsWithin(kUnminimiseTimeoutMs)) return wasVisible;

    // ICCCM: a client leaves the iconic state by mapping its window; a
    // window manager acts on the map request. EWMH managers also restore
    // a window they are asked to activate, here on the current desktop.
    // Without a window manager the map itself shows the window. Both give
    // the window the focus under most managers: the window that had it is
    // asked to have it back, so that what a person types goes on going
    // where they typed it.
    const Atom activeAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    const auto active = connection.ReadProperty(connection.root(), activeAtom, XA_WINDOW);
    const Window person = active && active->format == 32 && !active->items.empty() ? active->items[0] : None;
    XMapWindow(display, target);
    SendToWindowManager(display, connection.root(), target, activeAtom, {kSourceApplication, CurrentTime});
    XSync(display, False);
    showsWithin(kMapTimeoutMs);
    if (person != None && person != target) {
        SendToWindowManager(display, connection.root(), person, activeAtom, {kSourcePager, CurrentTime});
        XSync(display, False);
    }
    return wasVisible;
}

WinBool X11Desktop::IsWindow(WndHandle window)
{
    if (state_->dead() || window == 0) return 0;
    // A window the desktop tracks is known to exist until its DestroyNotify
    // comes: asked once a turn, this costs no round trip.
    state_->HandlePendingEvents();
    if (state_->tracker.Find(ToWindow(window)) != nullptr) return 1;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(state_->display(), ToWindow(window), &attributes) != 0 ? 1 : 0;
}

namespace {

// Asks for _NET_WM_STATE_ABOVE (or its removal): by the EWMH client
// message, which a window manager acts on for a window it manages, and in
// the property itself while no manager manages the window (unmapped, or no
// manager at all), which a manager reads when it maps the window. Without
// a window manager the raise does the work, and the property still says
// what was asked (GetWindowLongA reads it).
void SetKeepAbove(X11Connection& connection, Window window, bool above, bool mapped)
{
    Display* display = connection.display();
    const X11Atoms& atoms = connection.atoms();
    if (!mapped || !ReadWmState(connection, window)) {
        std::vector<std::uint32_t> states;
        if (auto current = connection.ReadProperty(window, atoms.netWmState, XA_ATOM)) states = current->items;
        std::vector<long> updated;
        for (const std::uint32_t state : states)
            if (state != atoms.netWmStateAbove) updated.push_back(static_cast<long>(state));
        if (above) updated.push_back(static_cast<long>(atoms.netWmStateAbove));
        XChangeProperty(display, window, atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(updated.data()), static_cast<int>(updated.size()));
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atoms.netWmState;
    event.xclient.format = 32;
    event.xclient.data.l[0] = above ? kNetWmStateAdd : kNetWmStateRemove;
    event.xclient.data.l[1] = static_cast<long>(atoms.netWmStateAbove);
    event.xclient.data.l[2] = 0;
    event.xclient.data.l[3] = kSourceApplication;
    XSendEvent(display, connection.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

} // namespace

WinBool X11Desktop::SetWindowPos(WndHandle window, WndHandle insertAfter, int x, int y, int cx, int cy,
                                 std::uint32_t flags)
{
    if (state_->dead() || window == 0) return 0;
    X11Connection& connection = *state_->connection;
    Display* display = state_->display();
    const Window target = ToWindow(window);
    const unsigned long firstRequest = connection.errors().NextSerial();

    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, target, &attributes) == 0) return 0;
    const bool mapped = attributes.map_state != IsUnmapped;

    // A top-level window is placed in screen coordinates, a child window in
    // its parent's, as on Windows; with a window manager the move goes to
    // the manager, which may shift the window by its frame.
    if ((flags & SWP_NOMOVE) == 0) XMoveWindow(display, target, x, y);
    if ((flags & SWP_NOSIZE) == 0 && cx > 0 && cy > 0)
        XResizeWindow(display, target, static_cast<unsigned>(cx), static_cast<unsigned>(cy));

    if ((flags & SWP_NOZORDER) == 0) {
        // Raised so as to move no keyboard focus (window_raise.h); a window
        // not yet shown is raised as it maps.
        const auto raise = [&] {
            const ScreenPoint movedTo{x, y};
            if (attributes.map_state == IsViewable)
                RaiseWithoutFocus(connection, target, (flags & SWP_NOMOVE) == 0 ? &movedTo : nullptr);
            else
                XRaiseWindow(display, target);
        };
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            SetKeepAbove(connection, target, insertAfter == HWND_TOPMOST, mapped);
            raise();
        } else if (insertAfter == HWND_TOP) {
            raise();
        } else if (insertAfter == HWND_BOTTOM) {
            XLowerWindow(display, target);
        } else {
            XWindowChanges changes{};
            changes.sibling = ToWindow(insertAfter);
            changes.stack_mode = Below;
            XConfigureWindow(display, target, CWSibling | CWStackMode, &changes);
        }
    }
    if ((flags & SWP_SHOWWINDOW) != 0) {
        // Shown where the user is: a window its window manager hides on
        // another desktop or shades comes back to the current desktop,
        // unshaded. (A minimised window is restored by ShowWindow.)
        BringToCurrentDesktop(connection, target);
        XMapWindow(display, target);
    }
    if ((flags & SWP_HIDEWINDOW) != 0) XUnmapWindow(display, target);
    XSync(display, False);
    state_->tracker.InputSent();
    if (state_->dead() || connection.errors().FailedSince(firstRequest, target)) return 0;

    if ((flags & SWP_SHOWWINDOW) != 0) {
        // A window manager maps a window when it gets to it; a child of an
        // unmapped window never shows, so it is not waited for.
        const std::optional<X11Tree> tree = connection.QueryTree(target);
        const Window parent = tree ? tree->parent : None;
        XWindowAttributes parentAttributes{};
        const bool parentShows =
            parent == state_->root() ||
            (XGetWindowAttributes(display, parent, &parentAttributes) != 0 && parentAttributes.map_state == IsViewable);
        const bool managed = parent != state_->root() &&
                             connection.ReadProperty(target, XInternAtom(display, "WM_STATE", False)).has_value();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMapTimeoutMs);
        bool shown = !(parentShows || managed);
        while (!shown && !state_->dead()) {
            if (XGetWindowAttributes(display, target, &attributes) == 0) return 0;
            shown = attributes.map_state == IsViewable;
            if (shown || std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(kMapPollInterval);
        }
        // A window its window manager keeps hidden (it refused to show it
        // on this desktop) makes the call fail, as on Windows a window
        // that cannot be shown.
        if (!shown) return 0;
    }
    return 1;
}

namespace {

// Whether the window belongs to this process: its _NET_WM_PID and its
// WM_CLIENT_MACHINE name this process on this machine. (A window this
// process made on another connection, as a toolkit does, carries them too.)
bool OfThisProcess(X11Connection& connection, Window window)
{
    Display* display = connection.display();
    const auto pid = connection.ReadProperty(window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL);
    if (!pid || pid->format != 32 || pid->items.empty() || pid->items[0] != static_cast<std::uint32_t>(getpid()))
        return false;
    const auto machine = connection.ReadProperty(window, XA_WM_CLIENT_MACHINE);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) return false;
    return machine && machine->format == 8 && std::string(machine->bytes.c_str()) == host;
}

} // namespace

std::int32_t X11Desktop::GetWindowLongA(WndHandle window, int index)
{
    if (state_->dead() || window == 0 || index != GWL_EXSTYLE) return 0;
    X11Connection& connection = *state_->connection;
    const auto states = connection.ReadProperty(ToWindow(window), connection.atoms().netWmState, XA_ATOM);
    if (!states) return 0;
    const bool above = std::find(states->items.begin(), states->items.end(),
                                 static_cast<std::uint32_t>(connection.atoms().netWmStateAbove)) != states->items.end();
    return above ? WS_EX_TOPMOST : 0;
}

WndHandle X11Desktop::SetFocus(WndHandle window)
{
    if (state_->dead() || window == 0) return 0;
    state_->HandlePendingEvents();
    TrackedWindow* record = state_->tracker.Track(ToWindow(window));
    if (record == nullptr) return 0;
    // The game is another process's: the person at the desktop keeps the
    // keyboard. Nothing the game is sent needs it (clicks and commands go
    // to its window whatever holds the focus).
    if (!record->ownProcess) record->ownProcess = OfThisProcess(*state_->connection, ToWindow(window));
    if (!*record->ownProcess) return 0;
    // Focus events tell us when the window holds the focus, so focusing it
    // again needs no request and the previous focus is the window itself.
    if (record->hasFocus) return window;

    Display* display = state_->display();
    Window previous = None;
    int revertTo = 0;
    XGetInputFocus(display, &previous, &revertTo);
    if (previous == ToWindow(window)) {
        // It had the focus before we looked (a window manager gives it to
        // a window it maps): no focus event would ever tell us so. Its
        // focus events are selected, so losing it will.
        if (TrackedWindow* focused = state_->tracker.Find(ToWindow(window))) focused->hasFocus = true;
        return window;
    }
    // A window that cannot take the focus (not viewable) refuses with an
    // error, which is recorded and ignored, as Windows ignores the call.
    XSetInputFocus(display, ToWindow(window), RevertToParent, CurrentTime);
    XFlush(display);
    state_->tracker.InputSent(); // a window may paint itself focused
    if (previous == PointerRoot) return state_->root();
    return previous;
}

WinBool X11Desktop::GetClientRect(WndHandle window, WinRect* rect)
{
    if (rect == nullptr || state_->dead() || window == 0) return 0;
    state_->HandlePendingEvents(); // the size comes from the window's configure events
    const TrackedWindow* record = state_->tracker.Track(ToWindow(window));
    if (record == nullptr) return 0;
    *rect = WinRect{0, 0, record->width, record->height};
    return 1;
}

WinBool X11Desktop::GetWindowRect(WndHandle window, WinRect* rect)
{
    if (rect == nullptr || state_->dead() || window == 0) return 0;
    state_->HandlePendingEvents();
    TrackedWindow* record = state_->tracker.Track(ToWindow(window));
    if (record == nullptr || !state_->tracker.UpdateCoverage(*record)) return 0;
    const WindowCoverage& coverage = record->coverage;
    *rect = WinRect{coverage.originX, coverage.originY, coverage.originX + record->serverWidth,
                    coverage.originY + record->serverHeight};
    return 1;
}

WinBool X11Desktop::CreateProcessA(const char* applicationName, const char* commandLine, WinBool inheritHandles,
                                   std::uint32_t, const char* currentDirectory, ProcessInformation* processInformation)
{
    return state_->processes.CreateProcessA(applicationName, commandLine, inheritHandles, currentDirectory,
                                            processInformation);
}

WinBool X11Desktop::CloseHandle(SysHandle handle)
{
    return state_->processes.CloseHandle(handle);
}

std::uint32_t X11Desktop::GetWindowsDirectoryA(char* buffer, std::uint32_t size)
{
    return state_->processes.GetWindowsDirectoryA(buffer, size);
}

std::uint32_t X11Desktop::GetLastError()
{
    return state_->processes.LastError();
}

void X11Desktop::Sleep(std::uint32_t milliseconds)
{
    if (!state_->dead()) {
        state_->awake.Tick();
        XFlush(state_->display()); // what was sent goes out before the wait
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint32_t X11Desktop::GetTickCount()
{
    return static_cast<std::uint32_t>(MonotonicMilliseconds()); // wraps at 32 bits, as on Windows
}

std::uint32_t X11Desktop::SetThreadExecutionState(std::uint32_t flags)
{
    if (state_->dead()) return 0;
    const std::uint32_t before = state_->executionState;
    if ((flags & ES_CONTINUOUS) != 0) {
        state_->executionState = flags;
        state_->awake.Keep((flags & ES_DISPLAY_REQUIRED) != 0);
    } else if ((flags & ES_DISPLAY_REQUIRED) != 0) {
        state_->awake.ResetIdle();
    }
    return before;
}

bool X11Desktop::ScreenLocked()
{
    if (state_->dead()) return false;
    ScreenLockSigns signs = ReadScreenLockSigns(state_->display(), state_->root(), state_->extensions.screenSaver);
    // The session bus is asked only when the screen shows no locker.
    if (!LooksLocked(signs)) signs.sessionSaverActive = state_->awake.SessionSaverActive();
    // The server blanked the screen on its own: nobody holds it, and the
    // batch's clicks are no input that would end the saver. It is ended as
    // input would end it, and the game shows again.
    if (OnlyBlanked(signs)) state_->awake.ResetIdle();
    state_->HandleAlreadyQueuedEvents();
    return LooksLocked(signs);
}

bool X11Desktop::ClaimPlayer()
{
    if (state_->dead()) return false;
    X11Connection& connection = *state_->connection;
    if (state_->playerSelection == None)
        state_->playerSelection =
            XInternAtom(connection.display(), PlayerSelectionName(connection.screen()).c_str(), False);
    return ClaimPlayerSelection(connection.display(), state_->playerSelection, connection.replyWindow());
}

void X11Desktop::ReleasePlayer()
{
    if (state_->dead() || state_->playerSelection == None) return;
    ReleasePlayerSelection(state_->display(), state_->playerSelection, state_->connection->replyWindow());
}
