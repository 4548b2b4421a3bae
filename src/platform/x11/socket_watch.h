// SPDX-License-Identifier: MIT
// Knows, without a system call, whether the X server may have sent
// something that the connection has not read yet.
//
// The desktop looks for news from the server (a window destroyed, moved or
// covered, the game's painting) at the start of nearly every call, and a
// square reading makes about eight calls. Asking the socket each time
// (XPending) is a system call, several microseconds on a virtual machine:
// more than everything else a reading costs once its answer is cached. A
// thread of our own therefore sleeps in poll() on the connection's socket
// and raises a flag when data arrives; the desktop reads the socket only
// when the flag is up, and otherwise handles the events Xlib has already
// read. Nothing is missed: the thread goes back to poll() only once the
// desktop has read the socket, and poll() reports data that arrived at any
// time since.
//
// The thread never calls Xlib: it only polls the descriptor, which is safe
// beside Xlib's own reads on the desktop's thread.
#pragma once

#include <atomic>
#include <thread>

class SocketWatch {
public:
    // Watches the descriptor until destroyed. If the thread cannot be
    // made, MaybeReadable() answers true every time.
    explicit SocketWatch(int descriptor);
    ~SocketWatch();
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;

    // True when data may be waiting: the caller then reads the socket and
    // calls DoneReading(). False when nothing arrived since the last read.
    bool MaybeReadable();
    void DoneReading();

private:
    enum State : int { kWatching, kReadable, kReading, kStopping };
    void Run();

    int descriptor_;
    int stopEvent_ = -1; // an eventfd that ends the thread's poll()
    std::atomic<int> state_{kReadable};
    std::thread thread_;
};
