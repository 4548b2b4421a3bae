// SPDX-License-Identifier: MIT
#include "platform/x11/x11_connection.h"

#include <fcntl.h>
#include <poll.h>

#include <X11/Xatom.h>

#include <cstdlib>

#include "protocol/x11_protocol.h"

namespace {

// Enough for any title or menu bar; longer values are cut.
constexpr long kPropertyLongsRead = 1L << 16;

} // namespace

// The constructor is private and takes a Display that is already open, so both failures are
// settled here: a caller gets either a connection with a live display or null. The error text is
// written only on failure, and error itself may be null.
std::unique_ptr<X11Connection> X11Connection::Open(const char* displayName, std::string* error)
{
    const char* name = displayName != nullptr ? displayName : std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') {
        if (error != nullptr) *error = "cannot open the X display: DISPLAY is not set";
        return nullptr;
    }
    Display* display = XOpenDisplay(name);
    if (display == nullptr) {
        if (error != nullptr) *error = std::string("cannot open the X display \"") + name + "\"";
        return nullptr;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::X11Connection(Display* display)
    : display_(display), root_(DefaultRootWindow(display)), screen_(DefaultScreen(display))
{
    // Programs we start must not hold our connection open.
    const int fd = ConnectionNumber(display_);
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);

    errors_ = std::make_unique<X11ErrorLog>(display_);
    X11ErrorLog::OwnLostConnection(display_);
    // Set before the first requests below, so a connection lost while the atoms are fetched
    // already marks this object dead. Xlib keeps the raw this pointer, so the object must stay at
    // one address; copying is deleted for the class.
    XSetIOErrorExitHandler(display_, &X11Connection::OnConnectionLost, this);

    // The order here must match the members of X11Atoms, which is filled by position: the third
    // name, kRepaintDoneAtom, becomes values[2] and so repaintDone.
    const char* names[] = {x11proto::kProtocolAtom, x11proto::kRepaintAtom, x11proto::kRepaintDoneAtom,
                           x11proto::kCommandAtom,  x11proto::kMenuAtom,    "UTF8_STRING",
                           "_NET_WM_NAME",          "_NET_WM_STATE",        "_NET_WM_STATE_ABOVE"};
    Atom values[std::size(names)];
    XInternAtoms(display_, const_cast<char**>(names), static_cast<int>(std::size(names)), False, values);
    atoms_ =
        X11Atoms{values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], values[8]};

    // An input-only window is enough to receive client messages; it is
    // never mapped.
    XSetWindowAttributes attributes{};
    // X demands depth 0 and border width 0 for an InputOnly window. The value mask is 0, so
    // nothing in attributes is read.
    replyWindow_ = XCreateWindow(display_, root_, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &attributes);
}

X11Connection::~X11Connection()
{
    X11ErrorLog::DisownLostConnection(display_);
    if (!dead_) {
        XDestroyWindow(display_, replyWindow_);
        XCloseDisplay(display_);
    }
    // A dead connection's memory stays: Xlib may still reach it from the
    // lost-connection path, and the program is likely ending anyway.
}

void X11Connection::OnConnectionLost(Display*, void* self)
{
    // Returning instead of exiting leaves the Display marked broken; every
    // later call of the desktop checks dead() first.
    static_cast<X11Connection*>(self)->dead_ = true;
}

bool X11Connection::NextQueuedEvent(XEvent& event)
{
    // XPending reads the socket and may itself find the connection lost, which sets dead_ through
    // OnConnectionLost. Hence the second test, before XNextEvent can touch a broken display.
    if (dead_ || XPending(display_) == 0 || dead_) return false;
    XNextEvent(display_, &event);
    return true;
}

bool X11Connection::NextAlreadyQueuedEvent(XEvent& event)
{
    // With at least one event already queued, XNextEvent returns at once instead of blocking.
    if (dead_ || XEventsQueued(display_, QueuedAlready) == 0) return false;
    XNextEvent(display_, &event);
    return true;
}

void X11Connection::WaitReadable(Clock::time_point deadline)
{
    if (dead_) return;
    const auto now = Clock::now();
    if (now >= deadline) return;
    // Rounded up: 0.3 ms left becomes a wait of 1 ms, where rounding down would give 0 and make a
    // caller's loop spin until the deadline.
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
    // The result is ignored: data, a timeout and a signal all just return, so the caller must look
    // at its events and its deadline again.
    poll(&descriptor, 1, static_cast<int>(remaining));
}

std::optional<X11Tree> X11Connection::QueryTree(Window window)
{
    if (dead_) return std::nullopt;
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) return std::nullopt;
    // A window without children gives a null list and a count of 0, which makes an empty vector.
    X11Tree tree{parent, std::vector<Window>(children, children + count)};
    if (children != nullptr) XFree(children);
    return tree;
}

std::optional<X11Property> X11Connection::ReadProperty(Window window, Atom property, Atom type)
{
    if (dead_) return std::nullopt;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    // The length counts 4-byte units, so at most 65536 * 4 = 262144 bytes are read. bytesAfter is
    // not looked at, so a longer value is cut without notice.
    const int status = XGetWindowProperty(display_, window, property, 0, kPropertyLongsRead, False, type, &actualType,
                                          &format, &count, &bytesAfter, &data);
    // A property of another type than the one asked for still answers Success, with its real type
    // and no data, so the type must be compared too.
    if (status != Success || actualType == None || (type != AnyPropertyType && actualType != type)) {
        if (data != nullptr) XFree(data);
        return std::nullopt;
    }
    // A property that exists but is empty still returns a value, as does one of format 16, whose
    // contents are not copied. Callers therefore check format and items before using them.
    X11Property value;
    value.type = actualType;
    value.format = format;
    if (format == 8) {
        value.bytes.assign(reinterpret_cast<const char*>(data), count);
    } else if (format == 32) {
        const long* items = reinterpret_cast<const long*>(data);
        // count is in items, not bytes: where a long has 8 bytes, two items fill 16 bytes of data.
        for (unsigned long i = 0; i < count; ++i) value.items.push_back(x11proto::Low32(items[i]));
    }
    if (data != nullptr) XFree(data);
    return value;
}
