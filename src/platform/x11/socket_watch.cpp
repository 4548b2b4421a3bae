// SPDX-License-Identifier: MIT
#include "platform/x11/socket_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

// Hands one state back and forth: the thread sets kReadable when poll() returns, MaybeReadable()
// turns that into kReading, and DoneReading() sets kWatching and wakes the thread to poll again.
// The state starts as kReadable, so the first check reads the socket. A thread that is not
// joinable means there is no watch.
SocketWatch::SocketWatch(int descriptor) : descriptor_(descriptor)
{
    stopEvent_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopEvent_ < 0) return; // no watch: every check reads the socket
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        close(stopEvent_);
        stopEvent_ = -1;
    }
}

SocketWatch::~SocketWatch()
{
    if (!thread_.joinable()) return;
    // The thread sleeps in one of two places: the notify ends its wait on the state, the eventfd
    // its poll(). Both are needed before the join.
    state_.store(kStopping);
    state_.notify_all();
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(stopEvent_, &one, sizeof one);
    thread_.join();
    close(stopEvent_);
}

bool SocketWatch::MaybeReadable()
{
    if (!thread_.joinable()) return true;
    int expected = kReadable;
    return state_.compare_exchange_strong(expected, kReading);
}

void SocketWatch::DoneReading()
{
    if (!thread_.joinable()) return;
    int expected = kReading;
    if (state_.compare_exchange_strong(expected, kWatching)) state_.notify_all();
}

void SocketWatch::Run()
{
    for (;;) {
        // Until the desktop has read what the last poll() announced.
        for (int state = state_.load(); state != kWatching; state = state_.load()) {
            if (state == kStopping) return;
            // Returns at once if the state has changed since it was loaded, so a notify in between
            // is not lost.
            state_.wait(state);
        }
        pollfd descriptors[2] = {{descriptor_, POLLIN, 0}, {stopEvent_, POLLIN, 0}};
        if (poll(descriptors, 2, -1) < 0 && errno == EINTR) continue;
        if (descriptors[1].revents != 0) return;
        // Data, or a connection that broke: either way the desktop reads.
        int expected = kWatching;
        // A plain store could overwrite a kStopping set meanwhile.
        state_.compare_exchange_strong(expected, kReadable);
    }
}
