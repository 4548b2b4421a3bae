// SPDX-License-Identifier: MIT
#include "x11_bench_session.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

#include "platform/win_values.h"
#include "platform/x11/unix_processes.h"

extern char** environ;

namespace {

Window FindWindowOfProcess(Display* display, pid_t pid)
{
    const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return None;
    Window found = None;
    for (unsigned i = 0; i < count && found == None; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data != nullptr && items == 1 && (*reinterpret_cast<long*>(data) & 0xFFFFFFFFL) == pid)
            found = children[i];
        if (data != nullptr) XFree(data);
    }
    if (children != nullptr) XFree(children);
    return found;
}

} // namespace

std::unique_ptr<X11BenchSession> X11BenchSession::Start(const std::vector<std::string>& gameOptions, std::string& error)
{
    std::unique_ptr<X11BenchSession> session(new X11BenchSession());
    session->desktop_ = X11Desktop::Open(nullptr, &error);
    if (!session->desktop_) return nullptr;
    session->display_ = XOpenDisplay(nullptr);
    if (session->display_ == nullptr) {
        error = "cannot open the X display";
        return nullptr;
    }

    const std::string game = OwnProgramFolder() + "/winmine.exe";
    std::vector<std::string> args{game};
    args.insert(args.end(), gameOptions.begin(), gameOptions.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&session->game_, game.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        error = "cannot start " + game;
        return nullptr;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (session->window_ == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const Window window = FindWindowOfProcess(session->display_, session->game_);
        if (window != None && session->desktop_->IsWindowVisible(window)) session->window_ = window;
    }
    if (session->window_ == 0) {
        error = "winmine.exe showed no window";
        return nullptr;
    }
    session->desktop_->SetWindowPos(session->window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    return session;
}

X11BenchSession::~X11BenchSession()
{
    if (game_ > 0) {
        kill(game_, SIGTERM);
        waitpid(game_, nullptr, 0);
    }
    desktop_.reset();
    if (display_ != nullptr) XCloseDisplay(display_);
}

void X11BenchSession::RoundTrip()
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
}

bool X11BenchSession::Repaint()
{
    desktop_->InvalidateRect(window_, nullptr, 0);
    return desktop_->UpdateWindow(window_) != 0;
}

bool X11BenchSession::Click(int column, int row, bool right)
{
    const std::intptr_t point =
        MAKELPARAM(static_cast<std::uint16_t>(20 + 16 * column), static_cast<std::uint16_t>(63 + 16 * row));
    return desktop_->SendNotifyMessageA(window_, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, 0, point) &&
           desktop_->SendNotifyMessageA(window_, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, point);
}
