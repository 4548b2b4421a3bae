// SPDX-License-Identifier: MIT
#include "x11_bench_session.h"

#include <X11/Xlib.h>

#include <chrono>

#include "platform/win_values.h"
#include "platform/x11/unix_processes.h"
#include "screen/game_screen.h"
#include "support/process.h"
#include "support/x11_windows.h"

// On failure returns null with the reason in error; the half-built session is then destroyed,
// which releases what was opened so far.
std::unique_ptr<X11BenchSession> X11BenchSession::Start(const std::vector<std::string>& gameOptions, std::string& error)
{
    std::unique_ptr<X11BenchSession> session(new X11BenchSession());
    session->desktop_ = X11Desktop::Open(nullptr, &error);
    if (!session->desktop_) return nullptr;
    // A connection opened here besides the desktop's, for finding the window and for the bare
    // round trip.
    session->display_ = XOpenDisplay(nullptr);
    if (session->display_ == nullptr) {
        error = "cannot open the X display";
        return nullptr;
    }

    const std::string game = OwnProgramFolder() + "/winmine.exe";
    std::vector<std::string> argv{game};
    argv.insert(argv.end(), gameOptions.begin(), gameOptions.end());
    session->game_ = StartProcess(argv);
    if (session->game_ <= 0) {
        error = "cannot start " + game;
        return nullptr;
    }
    session->window_ = WaitForWindowOfProcess(session->display_, session->game_, std::chrono::seconds(10));
    if (session->window_ == 0) {
        error = "winmine.exe showed no window";
        return nullptr;
    }
    // SWP_NOSIZE makes the zero width and height ignored; the window moves to the corner and stays
    // above others, which could otherwise cover its squares.
    session->desktop_->SetWindowPos(session->window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    return session;
}

X11BenchSession::~X11BenchSession()
{
    EndProcess(game_);
    desktop_.reset();
    // Start can fail before the display is open, and XCloseDisplay must not get null.
    if (display_ != nullptr) XCloseDisplay(display_);
}

void X11BenchSession::RoundTrip()
{
    Window focus = None;
    int revert = 0;
    // This request has a reply, so Xlib blocks until the server answers; the focus itself is not
    // used.
    XGetInputFocus(display_, &focus, &revert);
}

bool X11BenchSession::Repaint()
{
    // A null rectangle marks the whole client area; without this step UpdateWindow would have
    // nothing to repaint.
    desktop_->InvalidateRect(window_, nullptr, 0);
    return desktop_->UpdateWindow(window_) != 0;
}

bool X11BenchSession::Click(int column, int row, bool right)
{
    const std::intptr_t point = MAKELPARAM(static_cast<std::uint16_t>(layout::SquareCentreX(column)),
                                           static_cast<std::uint16_t>(layout::SquareCentreY(row)));
    // The press goes first, and the release is sent only if the press was; true means both were
    // sent.
    return desktop_->SendNotifyMessageA(window_, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, 0, point) &&
           desktop_->SendNotifyMessageA(window_, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, point);
}
