// SPDX-License-Identifier: MIT
#include "app/coach_window.h"

#include <utility>

#include <QGuiApplication>
#include <QScreen>

#include "app/window_place.h"
#include "platform/desktop.h"

namespace {

// A look costs one image of the game's window when it changed, and a
// comparison of its squares otherwise: often enough to follow a person's
// clicks within a frame or two.
constexpr int kCoachLooksPerSecond = 40;

} // namespace

CoachWindow::CoachWindow(GameCoach::DesktopSource open, BatchEngine engine, QWidget* parent)
    : PlayerViewWindow(Role::Coach, parent), open_(open), coach_(std::move(open), engine)
{
    // Shown without taking the keyboard from the window the person plays in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    timer_.setInterval(1000 / kCoachLooksPerSecond);
    connect(&timer_, &QTimer::timeout, this, &CoachWindow::LookAtGame);
    timer_.start();
    LookAtGame();
    PlaceBesideGame();
}

void CoachWindow::PlaceBesideGame()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    WinRect game{};
    const std::unique_ptr<Desktop> desktop = open_();
    if (screen == nullptr || !desktop || coach_.GameWindow() == 0 ||
        !desktop->GetWindowRect(coach_.GameWindow(), &game))
        return;
    const QRect free = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const ScreenArea place =
        PlaceWindow({free.left(), free.top(), free.width(), free.height()}, frame.width(), frame.height(), frame.left(),
                    frame.top(), {game.left, game.top, game.right - game.left, game.bottom - game.top});
    move(place.left, place.top);
}

CoachWindow::~CoachWindow() = default;

void CoachWindow::LookAtGame()
{
    const GameCoach::Look look = coach_.Poll();
    switch (look.kind) {
    case GameCoach::Look::Kind::Unchanged: break;
    case GameCoach::Look::Kind::Turn: ShowTurn(look.turn); break;
    case GameCoach::Look::Kind::Unreadable: ShowStatus(QString::fromUtf8(look.status.c_str())); break;
    }
}
