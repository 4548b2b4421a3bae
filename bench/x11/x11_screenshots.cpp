// SPDX-License-Identifier: MIT
// Pictures of winmine.exe for docs/: an expert game under way, a won game
// and a lost one, each cropped to the window.
//
//   scripts/with-xvfb.sh build/bin/demineur_x11_screenshots [folder]
//
// The game is driven through the X11 desktop with real clicks; a copy of
// the game with the same seed, given the same clicks, tells where the
// mines are. The pictures are taken with ImageMagick's import.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/winmine_game.h"
#include "platform/win_values.h"
#include "screen/game_screen.h"
#include "x11_bench_session.h"

extern char** environ;

namespace {

constexpr std::uint64_t kSeed = 20;

class Player {
public:
    Player(X11BenchSession& session) : session_(session), mirror_(GameLevel::Expert, kSeed) {}

    const Field& field() const { return mirror_.field(); }

    void Click(int column, int row, bool right)
    {
        session_.Click(column, row, right);
        const int x = layout::SquareCentreX(column);
        const int y = layout::SquareCentreY(row);
        const MouseButton button = right ? MouseButton::Right : MouseButton::Left;
        mirror_.OnMouseButton(button, true, x, y);
        mirror_.OnMouseButton(button, false, x, y);
    }

    void NewGame()
    {
        session_.desktop().SendNotifyMessageA(session_.window(), WM_COMMAND, WinmineGame::kCmdNewGame, 0);
        mirror_.OnCommand(WinmineGame::kCmdNewGame);
    }

    // Uncovers the safe squares of the columns from first to last.
    void UncoverSafe(int first, int last)
    {
        for (int row = 0; row < field().height(); ++row)
            for (int column = first; column <= last; ++column)
                if (!field().HasMine(column, row) && field().CoverOf(column, row) == Cover::Covered)
                    Click(column, row, false);
    }

    // Flags the mines of those columns that touch an uncovered square.
    void FlagKnownMines(int first, int last)
    {
        for (int row = 0; row < field().height(); ++row)
            for (int column = first; column <= last; ++column)
                if (field().HasMine(column, row) && field().CoverOf(column, row) == Cover::Covered &&
                    TouchesUncovered(column, row))
                    Click(column, row, true);
    }

    bool FindMine(int& column, int& row) const
    {
        for (row = 0; row < field().height(); ++row)
            for (column = 0; column < field().width(); ++column)
                if (field().HasMine(column, row) && field().CoverOf(column, row) == Cover::Covered) return true;
        return false;
    }

private:
    bool TouchesUncovered(int column, int row) const
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (field().Contains(column + dx, row + dy) &&
                    field().CoverOf(column + dx, row + dy) == Cover::Uncovered)
                    return true;
        return false;
    }

    X11BenchSession& session_;
    WinmineGame mirror_;
};

bool Capture(X11BenchSession& session, const std::string& file)
{
    if (!session.Repaint()) return false;
    const std::string window = std::to_string(session.window());
    std::vector<std::string> args{"import", "-window", window, file};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "import", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::printf("%s %s\n", ok ? "wrote" : "could not write", file.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : DEMINEUR_DOCS_DIR;
    std::string error;
    auto session =
        X11BenchSession::Start({"--level", "expert", "--seed", std::to_string(kSeed), "--title", "Minesweeper"}, error);
    if (!session) {
        std::fprintf(stderr, "demineur_x11_screenshots: %s (run it under scripts/with-xvfb.sh)\n", error.c_str());
        return 1;
    }
    Player player(*session);

    // Under way: the left half played, its mines flagged.
    player.Click(7, 8, false);
    player.UncoverSafe(0, 13);
    player.FlagKnownMines(0, 14);
    bool ok = Capture(*session, folder + "/winmine-expert-playing.png");

    // Won: every safe square uncovered.
    player.UncoverSafe(0, player.field().width() - 1);
    ok = Capture(*session, folder + "/winmine-expert-won.png") && ok;

    // Lost: a new game, a few squares, then a mine.
    player.NewGame();
    player.Click(15, 8, false);
    player.UncoverSafe(12, 18);
    int column = 0;
    int row = 0;
    if (player.FindMine(column, row)) player.Click(column, row, false);
    ok = Capture(*session, folder + "/winmine-expert-lost.png") && ok;
    return ok ? 0 : 1;
}
