// SPDX-License-Identifier: MIT
// The stand-in game as its window shows it, free of any window system: the
// field, the level, the face, the timer and the menu, driven by mouse
// buttons, menu commands and keys in client coordinates, and painted into a
// pixel buffer with the geometry and colours the screen reading expects.
// winmine.exe (X11), the Win32 front and the sim desktop are thin fronts
// over this class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/field.h"
#include "game/painter.h"
#include "game/pixel_buffer.h"

enum class GameLevel { Beginner, Intermediate, Expert };

struct LevelSize {
    int width;
    int height;
    int mines;
};
LevelSize SizeOfLevel(GameLevel level); // 9x9/10, 16x16/40, 30x16/99

enum class MouseButton { Left, Right };

// One item of the game's first menu. A separator has id 0 and no text.
struct GameMenuItem {
    std::string text;
    std::uint32_t id;
};

class WinmineGame {
public:
    // Identifiers of the first menu's commands, the game's own.
    static constexpr std::uint32_t kCmdNewGame = 510;
    static constexpr std::uint32_t kCmdBeginner = 521;
    static constexpr std::uint32_t kCmdIntermediate = 522;
    static constexpr std::uint32_t kCmdExpert = 523;
    static constexpr std::uint32_t kCmdExit = 512;

    // seed: the first game's mines; every later game draws from the same
    // generator, so a seed replays a whole session.
    WinmineGame(GameLevel level, std::uint64_t seed);

    // The first menu: new game (position 0), a separator (1), beginner (2),
    // intermediate (3), expert (4), a separator (5), exit (6).
    static const std::vector<GameMenuItem>& FirstMenu();

    // Carries out a menu command; unknown identifiers do nothing. Answers
    // false for kCmdExit (the front closes its window) and true otherwise.
    bool OnCommand(std::uint32_t id);
    // A mouse button at a client point: left uncovers on release (on the
    // square where it was pressed and released), right flags on press, the
    // face starts a new game on left release.
    void OnMouseButton(MouseButton button, bool pressed, int x, int y);
    // F2 starts a new game; '1', '2', '3' choose the level.
    enum class Key { F2, Level1, Level2, Level3 };
    void OnKey(Key key);
    // The clock: milliseconds from any fixed start, for the timer display.
    void SetClock(std::uint64_t nowMs);

    void NewGame();
    // The mines of the next new game, and of the games after it, come from
    // this seed (a run that gives each game a seed of its own).
    void SetSeed(std::uint64_t seed) { rngState_ = seed; }
    // The rule of the first uncover in the next new game and the games
    // after it (the game's own by default; the other is for measurements).
    void SetFirstUncoverRule(FirstUncoverRule rule) { firstUncoverRule_ = rule; }
    void SetLevel(GameLevel level); // also starts a new game

    GameLevel level() const { return level_; }
    const Field& field() const { return field_; }
    int ClientWidth() const;  // 16 * width + 20
    int ClientHeight() const; // 16 * height + 63
    int TimerSeconds() const; // 0 to 999
    // The face shown: won, lost, surprised while the left button is held on
    // the board, pressed while it is held on the face, else playing.
    FaceLook Face() const;

    // Paints the whole client area; resizes the buffer to the client size.
    void Paint(PixelBuffer& out) const;

    // What a buffer last received from PaintChanges.
    struct PaintMemo {
        int width = -1;
        int height = -1;
        int minesLeft = 0;
        int timer = 0;
        FaceLook face = FaceLook::Playing;
        std::vector<SquareLook> squares;
    };
    // Brings a buffer painted before up to date, drawing only the squares,
    // counters and face that changed since (all of it the first time or
    // after a change of size). The result is the same as Paint's; a turn
    // changes a few squares, and repainting a whole board for them costs
    // far more than reading it.
    void PaintChanges(PixelBuffer& out, PaintMemo& memo) const;

private:
    bool OnFace(int x, int y) const;
    // The square under client point (x, y); false when there is none.
    bool SquareAt(int x, int y, int& column, int& row) const;
    void Uncover(int column, int row);

    GameLevel level_;
    Field field_;
    std::uint64_t rngState_; // the mines' generator, carried from game to game
    FirstUncoverRule firstUncoverRule_ = FirstUncoverRule::MoveToTopLeft;
    std::uint64_t nowMs_ = 0;
    std::uint64_t startMs_ = 0;
    bool timerRunning_ = false; // from the first uncover to the end of the game
    std::uint64_t stopMs_ = 0;
    int pressedX_ = -1; // the square under a held left button, -1 if none
    int pressedY_ = -1;
    bool facePressed_ = false;
};
