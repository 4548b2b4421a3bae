// SPDX-License-Identifier: MIT
// The cost of one turn's decision on an expert board (30 by 16, 99 mines)
// in the middle of a game: each strategy on its own, the full contradiction
// search that finds nothing, and the worst whole turn, in which unit
// propagation and the contradiction search both come up empty and the
// decision falls through to the guess.
//
// The boards are played, not drawn: mines are placed from a seed, the
// solver's own forced moves are applied with the mines known, and when it
// is stuck a safe square next to the uncovered area is opened, until a
// little past half way. Of the first 50 seeds, the one kept has the stuck
// turn (within 5% of half uncovered) with the most frontier squares. The
// guess draws from the clock-seeded source, as in play.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/codes.h"
#include "solver/minesweeper_ai.h"

namespace {

constexpr int kWidth = 30;
constexpr int kHeight = 16;
constexpr int kMines = 99;
constexpr int kHalfUncovered = kWidth * kHeight / 2;

// A game whose mines are known: what lies under each square, and what the
// player sees of it.
class KnownGame {
public:
    explicit KnownGame(std::uint64_t seed) : engine_(seed)
    {
        // The start square and its neighbours stay clear, so the first
        // click opens an area, as in the real game.
        std::vector<int> places;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (std::abs(x - kStartX) > 1 || std::abs(y - kStartY) > 1) places.push_back(Index(x, y));
        for (int i = 0; i < kMines; ++i) {
            // Fisher-Yates with the engine's raw output, identical with
            // every standard library.
            const auto pick = i + static_cast<int>(engine_() % (places.size() - static_cast<std::size_t>(i)));
            std::swap(places[static_cast<std::size_t>(i)], places[static_cast<std::size_t>(pick)]);
            mine_[static_cast<std::size_t>(places[static_cast<std::size_t>(i)])] = true;
        }
        Uncover(kStartX, kStartY);
    }

    // Uncovers a square and, from every 0, its neighbours. Answers false on a mine.
    bool Uncover(int x, int y)
    {
        if (mine_[static_cast<std::size_t>(Index(x, y))]) return false;
        std::vector<int> pending{Index(x, y)};
        while (!pending.empty()) {
            const int at = pending.back();
            pending.pop_back();
            char& seen = seen_[static_cast<std::size_t>(at)];
            if (seen != '.') continue;
            const int around = MinesAround(at % kWidth, at / kWidth);
            seen = static_cast<char>('0' + around);
            ++uncovered_;
            if (around == 0)
                ForEachNeighbour(at % kWidth, at / kWidth, [&](int nx, int ny) {
                    if (seen_[static_cast<std::size_t>(Index(nx, ny))] == '.') pending.push_back(Index(nx, ny));
                });
        }
        return true;
    }

    // Flags a square. Answers false when no mine is there.
    bool Flag(int x, int y)
    {
        if (!mine_[static_cast<std::size_t>(Index(x, y))]) return false;
        if (seen_[static_cast<std::size_t>(Index(x, y))] == '.') {
            seen_[static_cast<std::size_t>(Index(x, y))] = '!';
            ++flags_;
        }
        return true;
    }

    // Opens a safe covered square next to the uncovered area, or anywhere
    // when there is none. Answers false when no safe square is left.
    bool OpenSafeSquare()
    {
        std::vector<int> frontier, anywhere;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int at = Index(x, y);
                if (seen_[static_cast<std::size_t>(at)] != '.' || mine_[static_cast<std::size_t>(at)]) continue;
                anywhere.push_back(at);
                bool touches = false;
                ForEachNeighbour(x, y, [&](int nx, int ny) {
                    const char c = seen_[static_cast<std::size_t>(Index(nx, ny))];
                    touches = touches || (c >= '0' && c <= '8');
                });
                if (touches) frontier.push_back(at);
            }
        const std::vector<int>& from = frontier.empty() ? anywhere : frontier;
        if (from.empty()) return false;
        const int at = from[static_cast<std::size_t>(engine_() % from.size())];
        return Uncover(at % kWidth, at / kWidth);
    }

    std::vector<std::string> Picture() const
    {
        std::vector<std::string> rows;
        for (int y = 0; y < kHeight; ++y)
            rows.emplace_back(seen_.begin() + y * kWidth, seen_.begin() + (y + 1) * kWidth);
        return rows;
    }
    int Uncovered() const { return uncovered_; }
    std::int16_t MinesLeft() const { return static_cast<std::int16_t>(kMines - flags_); }

private:
    static constexpr int kStartX = kWidth / 2;
    static constexpr int kStartY = kHeight / 2;

    static int Index(int x, int y) { return y * kWidth + x; }
    template <typename F>
    static void ForEachNeighbour(int x, int y, F f)
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if ((dx != 0 || dy != 0) && x + dx >= 0 && x + dx < kWidth && y + dy >= 0 && y + dy < kHeight)
                    f(x + dx, y + dy);
    }
    int MinesAround(int x, int y) const
    {
        int n = 0;
        ForEachNeighbour(x, y, [&](int nx, int ny) { n += mine_[static_cast<std::size_t>(Index(nx, ny))] ? 1 : 0; });
        return n;
    }

    std::mt19937_64 engine_;
    std::vector<bool> mine_ = std::vector<bool>(kWidth * kHeight, false);
    std::string seen_ = std::string(kWidth * kHeight, '.');
    int uncovered_ = 0;
    int flags_ = 0;
};

struct Snapshot {
    std::vector<std::string> rows;
    std::int16_t minesLeft = 0;
};

struct MidGameBoards {
    Snapshot midGame; // the first turn with half of the board uncovered
    Snapshot stuck;   // a turn near half way with no forced move and no contradiction
    int stuckFrontier = -1;
    std::uint64_t seed = 0;
};

// Covered squares next to an uncovered one: the squares the contradiction
// search tests.
int FrontierSize(const TMinesweeperAI& ai)
{
    int frontier = 0;
    for (int y = 0; y < ai.Height; ++y)
        for (int x = 0; x < ai.Width; ++x)
            if (ai.GetSquare(x, y) == MSI_BLANK &&
                ai.CountUncoveredAround(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) > 0)
                ++frontier;
    return frontier;
}

// Runs the forced part of one turn as the game loop does: unit propagation
// over every square column by column, then the contradiction search.
void ForcedMoves(TMinesweeperAI& ai)
{
    ai.Queue.Clear();
    for (int x = 0; x < ai.Width; ++x)
        for (int y = 0; y < ai.Height; ++y)
            ai.TryUnitPropagation(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
    if (ai.Queue.Count == 0) ai.FindContradictions();
}

// Plays one game from its seed up to a little past half way. The stuck turn
// kept is the one with the widest frontier among those within 5% of half.
std::optional<MidGameBoards> PlayToMidGame(std::uint64_t seed)
{
    constexpr int kLow = kHalfUncovered - kWidth * kHeight / 20;
    constexpr int kHigh = kHalfUncovered + kWidth * kHeight / 20;
    KnownGame game(seed);
    TMinesweeperAI ai(nullptr, SeededRandom(seed));
    MidGameBoards boards;
    boards.seed = seed;
    bool haveMidGame = false;
    for (int turn = 0; turn < 1000 && game.Uncovered() <= kHigh; ++turn) {
        const Snapshot now{game.Picture(), game.MinesLeft()};
        if (!ai.LoadBoard(now.rows, now.minesLeft)) return std::nullopt;
        if (game.Uncovered() >= kHalfUncovered && !haveMidGame) {
            boards.midGame = now;
            haveMidGame = true;
        }
        ForcedMoves(ai);
        if (ai.Queue.Count == 0) {
            const int frontier = FrontierSize(ai);
            if (game.Uncovered() >= kLow && frontier > boards.stuckFrontier) {
                boards.stuck = now;
                boards.stuckFrontier = frontier;
            }
            if (!game.OpenSafeSquare()) break;
            continue;
        }
        std::uint8_t x = 0, y = 0;
        bool mark = false;
        while (ai.Queue.Pop(x, y, mark))
            if (!(mark ? game.Flag(x, y) : game.Uncover(x, y))) return std::nullopt; // a forced move was wrong
    }
    if (!haveMidGame || boards.stuckFrontier < 0) return std::nullopt;
    return boards;
}

// The boards of the seed, among the first 50, whose stuck turn has the
// widest frontier: the longest search that finds nothing.
const MidGameBoards& Boards()
{
    static const std::optional<MidGameBoards> boards = [] {
        std::optional<MidGameBoards> widest;
        for (std::uint64_t seed = 1; seed <= 50; ++seed) {
            auto found = PlayToMidGame(seed);
            if (found && (!widest || found->stuckFrontier > widest->stuckFrontier)) widest = std::move(found);
        }
        return widest;
    }();
    if (!boards) {
        std::fprintf(stderr, "no mid-game board found\n");
        std::abort();
    }
    return *boards;
}

// A solver holding the board, with a sink that receives its lines.
struct LoadedSolver {
    explicit LoadedSolver(const Snapshot& board) : ai(nullptr)
    {
        ai.OnLog = [](const std::string& line) { benchmark::DoNotOptimize(line.data()); };
        ai.LoadBoard(board.rows, board.minesLeft);
    }
    TMinesweeperAI ai;
};

void DescribeBoard(benchmark::State& state, const TMinesweeperAI& ai, std::uint64_t seed)
{
    int uncovered = 0;
    for (std::uint8_t symbol : ai.Board) uncovered += symbol <= 8 ? 1 : 0;
    state.counters["uncovered"] = uncovered;
    state.counters["frontier"] = FrontierSize(ai);
    state.counters["seed"] = static_cast<double>(seed);
}

void BM_UnitPropagationPass(benchmark::State& state)
{
    LoadedSolver s(Boards().midGame);
    for (auto _ : state) {
        s.ai.Queue.Clear();
        for (int x = 0; x < s.ai.Width; ++x)
            for (int y = 0; y < s.ai.Height; ++y)
                s.ai.TryUnitPropagation(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
        benchmark::DoNotOptimize(s.ai.Queue.Count);
    }
    DescribeBoard(state, s.ai, Boards().seed);
    state.counters["moves"] = s.ai.Queue.Count;
}
BENCHMARK(BM_UnitPropagationPass)->Unit(benchmark::kMicrosecond);

void BM_ContradictionSearch(benchmark::State& state)
{
    LoadedSolver s(Boards().midGame);
    std::uint8_t result = 0;
    for (auto _ : state) {
        s.ai.Queue.Clear();
        result = s.ai.FindContradictions();
        benchmark::DoNotOptimize(result);
    }
    DescribeBoard(state, s.ai, Boards().seed);
    state.counters["found"] = result == AI_CONTRADICTION ? 1 : 0;
}
BENCHMARK(BM_ContradictionSearch)->Unit(benchmark::kMicrosecond);

void BM_ProbabilityPick(benchmark::State& state)
{
    LoadedSolver s(Boards().midGame);
    for (auto _ : state) {
        s.ai.Queue.Clear();
        benchmark::DoNotOptimize(s.ai.PickByProbability());
    }
    DescribeBoard(state, s.ai, Boards().seed);
}
BENCHMARK(BM_ProbabilityPick)->Unit(benchmark::kMicrosecond);

void BM_ContradictionSearchFindsNothing(benchmark::State& state)
{
    LoadedSolver s(Boards().stuck);
    s.ai.Queue.Clear();
    if (s.ai.FindContradictions() != 0) {
        state.SkipWithError("the stuck board has a contradiction");
        return;
    }
    for (auto _ : state) {
        s.ai.Queue.Clear();
        benchmark::DoNotOptimize(s.ai.FindContradictions());
    }
    DescribeBoard(state, s.ai, Boards().seed);
}
BENCHMARK(BM_ContradictionSearchFindsNothing)->Unit(benchmark::kMicrosecond);

// The worst decision of a turn: every square tried by unit propagation,
// every frontier square by the contradiction search, then the guess.
void BM_WholeTurnWorstCase(benchmark::State& state)
{
    LoadedSolver s(Boards().stuck);
    for (auto _ : state) {
        ForcedMoves(s.ai);
        if (s.ai.Queue.Count != 0) {
            state.SkipWithError("the stuck board has a forced move");
            return;
        }
        benchmark::DoNotOptimize(s.ai.PickByProbability());
    }
    DescribeBoard(state, s.ai, Boards().seed);
}
BENCHMARK(BM_WholeTurnWorstCase)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
