// SPDX-License-Identifier: MIT
#include "app/game_coach.h"

#include <algorithm>
#include <utility>

#include "core/codes.h"
#include "platform/desktop.h"
#include "solver/classic_strategies.h"
#include "strong/strong_engine.h"
#include "strong/strong_turns.h"

namespace {

// The classic pick draws among tied squares: a fixed draw, so that the
// same position always gets the same advice.
constexpr std::uint64_t kAdviceSeed = 1;

} // namespace

GameCoach::GameCoach(DesktopSource open, BatchEngine engine) : open_(std::move(open)), engine_(engine)
{
    // With the classic engine strong_ stays null, so Advise dereferences it only behind this same
    // test of engine_.
    if (engine_ == BatchEngine::Strong) strong_ = std::make_shared<StrongEngine>();
}

GameCoach::~GameCoach() = default;

std::string GameCoach::StatusOf(const QuietReading& reading)
{
    switch (reading.status) {
    case QuietStatus::Read: break;
    case QuietStatus::NoGame: return "Aucune partie de Démineur n'est ouverte : le conseil attend une partie.";
    case QuietStatus::Minimised: return "La partie est réduite : rien à lire tant qu'elle n'est pas rouverte.";
    case QuietStatus::Covered:
        return "La partie est couverte (ou hors de l'écran) : rien à lire tant qu'elle n'est pas visible.";
    }
    return {};
}

GameCoach::Look GameCoach::Poll()
{
    // The count rises only while a connection is held: looks 1 to 10 share one, and the 11th
    // replaces it. When open_ gave null, the next look tries again at once.
    if (!desktop_ || ++looksOnConnection_ > kLooksPerConnection) {
        desktop_.reset();
        desktop_ = open_();
        looksOnConnection_ = 1;
    }
    QuietReading reading;
    if (desktop_) {
        Desktop& desktop = *desktop_;
        // The window found earlier is kept, even across a new connection, and searched for again
        // only when there is none or it no longer exists.
        if (window_ == 0 || !desktop.IsWindow(window_)) window_ = FindGameQuietly(desktop);
        reading = ReadGameQuietly(desktop, window_);
        // A window that no longer shows a game may have been replaced by another.
        if (reading.status == QuietStatus::NoGame && window_ != 0) {
            window_ = FindGameQuietly(desktop);
            reading = ReadGameQuietly(desktop, window_);
        }
    }
    Look look;
    // seenAny_ makes the first look count as news even if its reading equals the default last_.
    // Unreadable readings are compared too, so the same status is reported once and not at each
    // look.
    if (seenAny_ && reading == last_) return look;
    seenAny_ = true;
    last_ = reading;
    if (reading.status != QuietStatus::Read) {
        look.kind = Look::Kind::Unreadable;
        look.status = StatusOf(reading);
        return look;
    }
    look.kind = Look::Kind::Turn;
    look.turn = Advise(reading);
    return look;
}

PlayerTurn GameCoach::Advise(const QuietReading& reading)
{
    // The snapshot's last field is counted here from the squares still blank, as the reading is
    // not asked for it.
    const BoardSnapshot board{
        reading.squares, static_cast<std::uint8_t>(reading.width), static_cast<std::uint8_t>(reading.height),
        static_cast<std::int16_t>(reading.minesLeft),
        static_cast<std::int32_t>(std::count(reading.squares.begin(), reading.squares.end(), MSI_BLANK))};
    // A game over has nothing left to advise: its board, without a move.
    const bool over = reading.face == MSI_WON || reading.face == MSI_LOST;
    if (engine_ == BatchEngine::Strong) {
        // A finished game gets an empty decision, but its turn is still built, so the view
        // receives the final board.
        const TurnDecision decision = over ? TurnDecision{} : StrongTurnEngine(strong_)(board, false);
        return StrongPlayerTurn(*strong_, board, decision);
    }
    // The generator is made anew for each call; one kept between looks would let earlier draws
    // change the advice.
    const TurnDecision decision = over ? TurnDecision{} : DecideClassicTurn(board, {}, SeededRandom(kAdviceSeed));
    return ClassicPlayerTurn(board, decision);
}
