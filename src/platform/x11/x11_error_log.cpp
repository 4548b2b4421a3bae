// SPDX-License-Identifier: MIT
#include "platform/x11/x11_error_log.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Only the errors of the last requests matter to their callers.
constexpr std::size_t kFailuresKept = 256;

// The process-wide handlers' registry: which connections each one answers
// for, and the handler each replaced, which gets every other connection.
struct Registry {
    // Guards every field below. It is not recursive, so no handler may call foreign code while
    // holding it.
    std::mutex mutex;
    // Protocol errors: each log with its connection.
    std::vector<X11ErrorLog*> logs;
    // Parallel to logs: displays[i] belongs to logs[i], so both are pushed and erased together.
    std::vector<Display*> displays;
    XErrorHandler previous = nullptr;
    bool installed = false;
    // Lost connections.
    std::vector<Display*> lostOurs;
    XIOErrorHandler previousIo = nullptr;
    bool installedIo = false;
};

Registry& TheRegistry()
{
    // Built on first use, so a log created during static initialisation still finds it ready.
    static Registry registry;
    return registry;
}

} // namespace

X11ErrorLog::X11ErrorLog(Display* display) : display_(display)
{
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    registry.logs.push_back(this);
    registry.displays.push_back(display);
    // Installed once only: a second XSetErrorHandler would return Handler itself as the previous
    // one, and an error on a foreign connection would then call it without end.
    if (!registry.installed) {
        registry.previous = XSetErrorHandler(&X11ErrorLog::Handler);
        registry.installed = true;
    }
}

X11ErrorLog::~X11ErrorLog()
{
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    for (std::size_t i = 0; i < registry.logs.size(); ++i) {
        if (registry.logs[i] == this) {
            registry.logs.erase(registry.logs.begin() + static_cast<std::ptrdiff_t>(i));
            registry.displays.erase(registry.displays.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // The handler stays installed: another library may have installed its
    // own on top of it since, and it passes unknown connections on anyway.
}

// Xlib calls this for each protocol error in the process. The first log registered for the display
// takes the error; other displays go to the replaced handler.
int X11ErrorLog::Handler(Display* display, XErrorEvent* error)
{
    Registry& registry = TheRegistry();
    XErrorHandler previous = nullptr;
    {
        const std::lock_guard<std::mutex> lock(registry.mutex);
        for (std::size_t i = 0; i < registry.logs.size(); ++i) {
            if (registry.displays[i] == display) {
                // Recorded under the lock, so the destructor cannot unregister this log halfway.
                registry.logs[i]->Record(*error);
                return 0;
            }
        }
        previous = registry.previous;
    }
    // Called after the lock is released, since the other handler may itself create or destroy a
    // log.
    return previous != nullptr ? previous(display, error) : 0;
}

void X11ErrorLog::OwnLostConnection(Display* display)
{
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    registry.lostOurs.push_back(display);
    if (!registry.installedIo) {
        registry.previousIo = XSetIOErrorHandler(&X11ErrorLog::IoHandler);
        registry.installedIo = true;
    }
}

void X11ErrorLog::DisownLostConnection(Display* display)
{
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    // Removes every entry for the display, so one call undoes repeated claims. A later Display at
    // the same address is then not taken for ours.
    std::erase(registry.lostOurs, display);
}

int X11ErrorLog::IoHandler(Display* display)
{
    Registry& registry = TheRegistry();
    XIOErrorHandler previous = nullptr;
    {
        const std::lock_guard<std::mutex> lock(registry.mutex);
        // Returning does not by itself keep the process alive: Xlib next runs the display's exit
        // handler, which exits by default.
        if (std::find(registry.lostOurs.begin(), registry.lostOurs.end(), display) != registry.lostOurs.end()) return 0;
        previous = registry.previousIo;
    }
    return previous != nullptr ? previous(display) : 0;
}

void X11ErrorLog::Record(const XErrorEvent& error)
{
    failures_.push_back(Failure{error.serial, error.resourceid});
    // The 257th failure pushes out the oldest.
    if (failures_.size() > kFailuresKept) failures_.pop_front();
}

// Sees only errors Xlib has already delivered, so false can also mean that the reply or event
// revealing one has not been read yet.
bool X11ErrorLog::FailedSince(unsigned long firstSerial, XID resource) const
{
    return std::any_of(failures_.begin(), failures_.end(), [&](const Failure& failure) {
        // The bound is inclusive: with firstSerial 40, a failure at 40 counts and one at 39 does
        // not. Resource 0 matches any resource.
        return failure.serial >= firstSerial && (resource == 0 || failure.resource == resource);
    });
}
