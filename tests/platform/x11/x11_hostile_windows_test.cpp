// SPDX-License-Identifier: MIT
// The search for the game among hostile windows, on a real X server: the
// interactor over the X11 desktop finds winmine.exe below thousands of
// windows, among titles of 100 KB and more and titles that are no text, and
// while windows vanish under the walk, from its own callback or from another
// process; nothing of it ends the program or leaves the connection unusable.
#include <gtest/gtest.h> // before any X11 header, whose None and Bool are macros

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/codes.h"
#include "interactor/demineur_interactor.h"
#include "support/child_games.h"
#include "support/x11_game_test.h"

namespace {

// The game runs under its French title: a winmine.exe that the interactor
// would start itself, should its search miss the game, opens "Minesweeper",
// so a found window is known to be the test's game only by its id.
const std::vector<std::string> kGameOptions{"--title", "D\xC3\xA9mineur"};

constexpr std::size_t k100KB = 100 * 1024;

std::string Repeat(const std::string& piece, std::size_t size)
{
    std::string text;
    while (text.size() < size) text += piece;
    text.resize(size);
    return text;
}

// A window of the decoy connection, titled by the given property and type
// (raw bytes). Nothing is synchronised: callers make thousands at once.
struct DecoyTitle {
    const char* property;
    const char* type;
    std::string bytes;
};

Window MakeDecoy(Display* display, Window parent, const DecoyTitle& title, bool map)
{
    const Window window = XCreateSimpleWindow(display, parent, 0, 0, 20, 20, 0, 0, 0);
    XChangeProperty(display, window, XInternAtom(display, title.property, False),
                    XInternAtom(display, title.type, False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.bytes.data()), static_cast<int>(title.bytes.size()));
    if (map) XMapWindow(display, window);
    return window;
}

DecoyTitle Utf8(std::string bytes)
{
    return {"_NET_WM_NAME", "UTF8_STRING", std::move(bytes)};
}
DecoyTitle Latin1(std::string bytes)
{
    return {"WM_NAME", "STRING", std::move(bytes)};
}

// Top-level windows, topmost first.
std::vector<Window> TopLevelWindows(Display* display)
{
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return {};
    std::vector<Window> windows(children, children + count);
    if (children != nullptr) XFree(children);
    std::reverse(windows.begin(), windows.end());
    return windows;
}

class HostileWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(desktop_);
        game_ = std::make_unique<GameProcess>(kGameOptions);
        gameWindow_ = game_->WaitForWindow(display_.get());
        ASSERT_NE(gameWindow_, None) << "winmine.exe showed no window";
    }

    void TearDown() override
    {
        // A search that missed the game started one of its own: end it.
        std::vector<pid_t> started = RunningChildGames();
        started.erase(std::remove(started.begin(), started.end(), game_ ? game_->pid() : -1), started.end());
        EndChildGames(started);
    }

    // Whether the walk will meet every decoy before the game: they were
    // made after it, so they lie above it in the stacking order.
    void ExpectGameBelow(std::size_t windowsAbove)
    {
        const std::vector<Window> stack = TopLevelWindows(display_.get());
        const auto game = std::find(stack.begin(), stack.end(), gameWindow_);
        ASSERT_NE(game, stack.end());
        ASSERT_GE(static_cast<std::size_t>(game - stack.begin()), windowsAbove);
    }

    // A new interactor's search (its constructor connects): it must take
    // the test's game, and must not have started one of its own.
    void ExpectInteractorFindsTheGame()
    {
        TDemineurInteractor interactor(*desktop_);
        ExpectFoundTheGame(interactor);
    }
    void ExpectFoundTheGame(TDemineurInteractor& interactor)
    {
        char title[256] = {};
        desktop_->GetWindowTextA(interactor.Handle, title, 255);
        EXPECT_EQ(interactor.Handle, gameWindow_) << "took the window titled \"" << title << "\"";
        EXPECT_EQ(RunningChildGames(), std::vector<pid_t>{game_->pid()}) << "the search missed the game";
        // The connection still serves the game after the walk's X errors.
        EXPECT_EQ(interactor.ReadBoardSize(), MSI_OK);
        EXPECT_EQ(interactor.Width, 9);
        EXPECT_EQ(interactor.GetGameState(), MSI_PLAYING);
    }

    TestDisplay display_;
    // The decoys' own client: closing it takes every decoy away at once.
    TestDisplay decoys_;
    std::unique_ptr<X11Desktop> desktop_ = OpenTestDesktop();
    std::unique_ptr<GameProcess> game_;
    Window gameWindow_ = None;
};

TEST_F(HostileWindows, TheGameIsFoundBelowThreeThousandWindows)
{
    Display* display = decoys_.get();
    // Titles that come near the game's without being one of its two, titles
    // that are the game's on a window that is not visible, and plain ones.
    const std::vector<DecoyTitle> nearMisses{
        Utf8("Minesweeper "),
        Utf8("minesweeper"),
        Utf8("Minesweeper2"),
        Utf8("D\xC3\xA9mineu"),
        Utf8("Demineur"),
        Utf8("Mine\xFFsweeper"),
        Utf8("\xC1\x8Dinesweeper"),  // an overlong "M"
        Utf8("D\xE0\x83\xA9mineur"), // an overlong "é"
        Utf8(std::string("Mine\0sweeper", 12)),
        Latin1("D\xE9mineur "),
        {"WM_NAME", "COMPOUND_TEXT", "Minesweeper\x1b$(B!!"}, // and one JIS X 0208 character
    };
    const std::vector<DecoyTitle> gameTitles{Utf8("Minesweeper"), Utf8("D\xC3\xA9mineur"), Latin1("Minesweeper"),
                                             Latin1("D\xE9mineur")};
    constexpr int kDecoys = 3000;
    for (int i = 0; i < kDecoys; ++i) {
        switch (i % 4) {
        case 0:
            MakeDecoy(display, decoys_.root(), nearMisses[static_cast<std::size_t>(i / 4) % nearMisses.size()], true);
            break;
        case 1:
            MakeDecoy(display, decoys_.root(), gameTitles[static_cast<std::size_t>(i / 4) % gameTitles.size()], false);
            break;
        case 2: {
            // Mapped inside a parent that is not: not visible either.
            const Window parent = MakeDecoy(display, decoys_.root(), Utf8("Host " + std::to_string(i)), false);
            MakeDecoy(display, parent, gameTitles[static_cast<std::size_t>(i / 4) % gameTitles.size()], true);
            break;
        }
        default: MakeDecoy(display, decoys_.root(), Utf8("Window " + std::to_string(i)), true); break;
        }
    }
    XSync(display, False);
    ASSERT_NO_FATAL_FAILURE(ExpectGameBelow(kDecoys));

    ExpectInteractorFindsTheGame();
}

// Titles of 100 KB and more, and titles that are no text: each is read
// cut to the caller's buffer, converted byte by byte, and the search
// passes over it to the game.
struct LongTitleCase {
    const char* what;
    DecoyTitle title;
    std::optional<std::string> expected; // the 254 bytes read; unset: any text
};

// Failure messages name the case rather than dump its bytes.
void PrintTo(const LongTitleCase& test, std::ostream* out)
{
    *out << test.what;
}

std::string CaseName(const char* what)
{
    std::string name;
    for (const char* c = what; *c != '\0'; ++c) name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
    return name;
}

class HostileTitles : public HostileWindows, public ::testing::WithParamInterface<LongTitleCase> {};

TEST_P(HostileTitles, AreReadWithinTheBufferAndPassedOver)
{
    const LongTitleCase& test = GetParam();
    const Window decoy = MakeDecoy(decoys_.get(), decoys_.root(), test.title, true);
    decoys_.MapAndWait(decoy);

    // The interactor's buffer is 256 bytes and it passes 255: at most 254
    // bytes and a zero. Bytes past it must stay as they were.
    constexpr int kMaxCount = 255;
    std::array<char, 512> buffer;
    buffer.fill('#');
    const int length = desktop_->GetWindowTextA(decoy, buffer.data(), kMaxCount);
    ASSERT_GE(length, 0);
    ASSERT_LE(length, kMaxCount - 1);
    EXPECT_EQ(buffer[static_cast<std::size_t>(length)], '\0');
    EXPECT_TRUE(std::all_of(buffer.begin() + kMaxCount, buffer.end(), [](char c) { return c == '#'; }))
        << "written past the count it was given";
    if (test.expected) {
        EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(length)), *test.expected);
    }

    ASSERT_NO_FATAL_FAILURE(ExpectGameBelow(1));
    ExpectInteractorFindsTheGame();
}

INSTANTIATE_TEST_SUITE_P(
    Titles, HostileTitles,
    ::testing::Values(LongTitleCase{"the game title followed by 100 KB", Utf8("Minesweeper" + std::string(k100KB, 'x')),
                                    "Minesweeper" + std::string(254 - 11, 'x')},
                      LongTitleCase{"the game title repeated over 100 KB", Utf8(Repeat("Minesweeper", k100KB)),
                                    Repeat("Minesweeper", 254)},
                      LongTitleCase{"100 KB of bytes that are no UTF-8", Utf8(Repeat("\xFF\xC3", k100KB)),
                                    std::string(254, '?')},
                      LongTitleCase{"100 KB of UTF-8 within the code page", Utf8(Repeat("D\xC3\xA9mineur", k100KB)),
                                    Repeat("D\xE9mineur", 254)},
                      LongTitleCase{"100 KB of UTF-8 outside the code page", Utf8(Repeat("\xE6\x97\xA5", k100KB)),
                                    std::string(254, '?')},
                      LongTitleCase{"300 KB, past what one property read takes",
                                    Utf8("D\xC3\xA9mineur" + std::string(300 * 1024, 'y')),
                                    "D\xE9mineur" + std::string(254 - 8, 'y')},
                      LongTitleCase{"100 KB of Latin-1 WM_NAME", Latin1(Repeat("Minesweeper\xE9", k100KB)),
                                    Repeat("Minesweeper\xE9", 254)},
                      LongTitleCase{"100 KB of compound text that is no text",
                                    {"WM_NAME", "COMPOUND_TEXT", Repeat("\x1b$)A\xFF\x1b%G\x9b", k100KB)},
                                    std::nullopt}),
    [](const ::testing::TestParamInfo<LongTitleCase>& info) { return CaseName(info.param.what); });

// Windows destroyed in the middle of the walk: the enumeration has listed
// them, so the search meets them after they are gone (their titles, their
// visibility and their children asked of windows that no longer exist).
struct VanishingWalk {
    TDemineurInteractor* interactor;
    TestDisplay* decoys;
    std::vector<Window> toDestroy; // destroyed when the walk meets the first window
    int visited = 0;
};

WinBool DestroyThenSearch(WndHandle window, std::intptr_t param)
{
    auto& walk = *reinterpret_cast<VanishingWalk*>(param);
    if (walk.visited++ == 0) {
        for (const Window doomed : walk.toDestroy) XDestroyWindow(walk.decoys->get(), doomed);
        XSync(walk.decoys->get(), False);
    }
    return FindGameWindowProc(window, reinterpret_cast<std::intptr_t>(walk.interactor));
}

TEST_F(HostileWindows, WindowsDestroyedDuringTheSearchArePassedOver)
{
    TDemineurInteractor interactor(*desktop_);
    ASSERT_EQ(interactor.Handle, gameWindow_);

    Display* display = decoys_.get();
    // Made after the game was raised, so above it. The walk starts with the
    // topmost ("first"); the windows below it, each with children, go then.
    constexpr int kDoomed = 200;
    std::vector<Window> doomed;
    for (int i = 0; i < kDoomed; ++i) {
        const Window parent = MakeDecoy(display, decoys_.root(), Latin1("Minesweeper"), true);
        MakeDecoy(display, parent, Latin1("Minesweeper"), true);
        MakeDecoy(display, parent, Utf8("D\xC3\xA9mineur"), true);
        doomed.push_back(parent);
    }
    const Window first = MakeDecoy(display, decoys_.root(), Utf8("First"), true);
    XSync(display, False);
    ASSERT_NO_FATAL_FAILURE(ExpectGameBelow(kDoomed + 1));
    ASSERT_EQ(TopLevelWindows(display_.get()).front(), first);

    // The doomed windows are visible and titled as the game is: had they
    // survived, the search would have stopped at one of them.
    interactor.Handle = 0;
    VanishingWalk walk{&interactor, &decoys_, doomed};
    EXPECT_FALSE(desktop_->EnumChildWindows(desktop_->GetDesktopWindow(), DestroyThenSearch,
                                            reinterpret_cast<std::intptr_t>(&walk)));
    EXPECT_EQ(interactor.Handle, gameWindow_);
    EXPECT_FALSE(desktop_->IsWindow(doomed.front()));
    EXPECT_EQ(interactor.ReadBoardSize(), MSI_OK);
    EXPECT_EQ(interactor.GetGameState(), MSI_PLAYING);
}

// Another program (x11_window_churn) makes and destroys windows, with
// children, as fast as the server takes them, while the interactor searches
// again and again. It is started with exec, so that it shares nothing with
// this test program's threads.
class WindowChurn {
public:
    WindowChurn()
    {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
        char* const argv[] = {const_cast<char*>(WINDOW_CHURN), nullptr};
        if (posix_spawn(&pid_, WINDOW_CHURN, &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        char byte = 0;
        started_ = pid_ > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~WindowChurn()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    WindowChurn(const WindowChurn&) = delete;
    WindowChurn& operator=(const WindowChurn&) = delete;
    bool started() const { return started_; }

private:
    pid_t pid_ = -1;
    bool started_ = false;
};

// What a person would see: every search finds the game, within its bound.
TEST_F(HostileWindows, WindowsAnotherProgramDestroysDuringTheSearchArePassedOver)
{
    WindowChurn churn;
    ASSERT_TRUE(churn.started());
    for (int search = 0; search < 10; ++search) {
        SCOPED_TRACE("search " + std::to_string(search));
        // Each search raised the game: put it back under the churned windows.
        XLowerWindow(display_.get(), gameWindow_);
        XSync(display_.get(), False);
        TDemineurInteractor interactor(*desktop_);
        EXPECT_EQ(interactor.LastSearchEnd, TDemineurInteractor::SearchEnd::Complete)
            << "stopped at its bound after " << interactor.LastSearchWindows << " windows";
        ExpectFoundTheGame(interactor);
    }
}

} // namespace
