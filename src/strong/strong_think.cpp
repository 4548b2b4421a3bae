// SPDX-License-Identifier: MIT
// The think mode: exact draws of layouts, games played out on them, and the
// comparison of the candidates on the same draws (common random numbers,
// so that only the layouts where their outcomes differ count).
#include "strong/strong_think.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "core/codes.h"
#include "core/split_mix64.h"

namespace strong {
namespace {

double UniformDouble(std::uint64_t& state)
{
    return static_cast<double>(SplitMix64Next(state) >> 11) * 0x1.0p-53;
}

// An index below count (count >= 1), by the high bits of a product.
int UniformIndex(std::uint64_t& state, std::size_t count)
{
    const std::uint64_t high = SplitMix64Next(state) >> 32;
    return static_cast<int>((high * static_cast<std::uint64_t>(count)) >> 32);
}

// An index drawn with the given weights (not all 0).
int Weighted(std::uint64_t& state, const std::vector<double>& weights)
{
    double total = 0;
    for (double w : weights) total += w;
    double r = UniformDouble(state) * total;
    int last = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0) continue;
        last = static_cast<int>(i);
        if (r < weights[i]) return last;
        r -= weights[i];
    }
    return last;
}

std::vector<double> Convolve(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> out(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == 0.0) continue;
        for (std::size_t j = 0; j < b.size(); ++j) out[i + j] += a[i] * b[j];
    }
    // Scaled to a largest of 1: only ratios matter, and products of many
    // groups' counts would otherwise grow without bound.
    const double top = *std::max_element(out.begin(), out.end());
    if (top > 0)
        for (double& v : out) v /= top;
    return out;
}

constexpr int kFewestForAStop = 16;
constexpr double kClearlyAhead = 3.0;

} // namespace

bool LayoutSampler::Prepare(const Position& p, std::int64_t budget)
{
    if (p.unreadable || !p.consistent) return false;
    size_ = p.size;
    known_.assign(static_cast<std::size_t>(p.size), 0);
    for (int i = 0; i < p.size; ++i)
        if (p.state[i] == kMine) known_[static_cast<std::size_t>(i)] = 1;
    const IndexVector<Constraint> cs = Constraints(p);
    std::vector<Group> split = SplitGroups(p, cs);
    IndexVector<bool> onFrontier(p.size, false);
    groups_.clear();
    std::int64_t nodes = 0;
    for (Group& g : split) {
        const int n = g.Size();
        for (int s : g.squares) onFrontier[s] = true;
        Enumerator e = GroupEnumerator(cs, g, nodes, budget);
        Arrangements a;
        a.squares = g.squares.items();
        a.byMines.assign(static_cast<std::size_t>(n) + 1, {});
        int count = 0;
        const bool exact = e.Run([&](const Enumerator::Values& values, int mines) {
            a.values.insert(a.values.end(), values.begin(), values.end());
            a.byMines[static_cast<std::size_t>(mines)].push_back(count++);
        });
        if (!exact || count == 0) return false;
        groups_.push_back(std::move(a));
    }
    outside_.clear();
    for (int i = 0; i < p.size; ++i)
        if (p.state[i] == kUnknown && !onFrontier[i]) outside_.push_back(i);
    minesLeft_ = p.minesLeft;
    // The groups' mine counts convolved from each group to the last.
    std::vector<double> suffix{1.0};
    for (std::size_t g = groups_.size(); g-- > 0;) {
        std::vector<double> counts;
        for (const auto& k : groups_[g].byMines) counts.push_back(static_cast<double>(k.size()));
        suffix = Convolve(counts, suffix);
        groups_[g].suffix = suffix;
    }
    // The ways to place the rest of the counter outside, by the frontier's mines.
    const int outside = static_cast<int>(outside_.size());
    std::vector<double> logWays(suffix.size(), kMinusInfinity);
    double top = kMinusInfinity;
    for (std::size_t m = 0; m < suffix.size(); ++m) {
        const int k = minesLeft_ - static_cast<int>(m);
        if (k < 0 || k > outside || suffix[m] == 0) continue;
        logWays[m] = LogChoose(outside, k);
        top = std::max(top, logWays[m]);
    }
    if (top == kMinusInfinity) return false;
    outsideWeight_.assign(suffix.size(), 0.0);
    for (std::size_t m = 0; m < suffix.size(); ++m)
        if (logWays[m] != kMinusInfinity) outsideWeight_[m] = std::exp(logWays[m] - top);
    run_.clear();
    if (p.priorActive) run_ = RunOf(p).squares;
    return true;
}

void LayoutSampler::Draw(std::uint64_t& state, std::vector<std::uint8_t>& mines)
{
    for (;;) {
        mines.assign(known_.begin(), known_.end());
        int placed = 0;
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            const Arrangements& a = groups_[g];
            // The weight of k mines here: the arrangements with k, times every
            // way the later groups and the outside can hold the rest.
            static const std::vector<double> kNone{1.0};
            const std::vector<double>& later = g + 1 < groups_.size() ? groups_[g + 1].suffix : kNone;
            weights_.assign(a.byMines.size(), 0.0);
            for (std::size_t k = 0; k < a.byMines.size(); ++k) {
                if (a.byMines[k].empty()) continue;
                double rest = 0;
                for (std::size_t j = 0; j < later.size(); ++j) {
                    const std::size_t m = static_cast<std::size_t>(placed) + k + j;
                    if (m < outsideWeight_.size()) rest += later[j] * outsideWeight_[m];
                }
                weights_[k] = static_cast<double>(a.byMines[k].size()) * rest;
            }
            const int k = Weighted(state, weights_);
            const std::vector<int>& with = a.byMines[static_cast<std::size_t>(k)];
            const int chosen = with[static_cast<std::size_t>(UniformIndex(state, with.size()))];
            const std::size_t n = a.squares.size();
            for (std::size_t v = 0; v < n; ++v)
                mines[static_cast<std::size_t>(a.squares[v])] = a.values[static_cast<std::size_t>(chosen) * n + v];
            placed += k;
        }
        // The rest of the counter among the outside squares, uniformly (the
        // first ones of a partial shuffle).
        scratch_.assign(outside_.begin(), outside_.end());
        const int rest = minesLeft_ - placed;
        for (int i = 0; i < rest; ++i) {
            const int j = i + UniformIndex(state, scratch_.size() - static_cast<std::size_t>(i));
            std::swap(scratch_[static_cast<std::size_t>(i)], scratch_[static_cast<std::size_t>(j)]);
            mines[static_cast<std::size_t>(scratch_[static_cast<std::size_t>(i)])] = 1;
        }
        if (run_.empty()) return;
        // The relocation weight, 1 + the run of mines from the top left, by
        // acceptance against its largest value.
        std::size_t lead = 0;
        while (lead < run_.size() && mines[static_cast<std::size_t>(run_[lead])] != 0) ++lead;
        if (UniformDouble(state) * static_cast<double>(run_.size() + 1) < static_cast<double>(lead + 1)) return;
    }
}

Playout::Playout(const StrongBoard& board, const StrongSettings& settings, int firstClick)
    : start_(board), board_(board), settings_(settings), firstClick_(firstClick)
{
    settings_.thinkMs = 0;
    settings_.thinkPlayouts = 0;
}

bool Playout::Uncover(int i, const std::vector<std::uint8_t>& mines)
{
    const auto at = [](int k) { return static_cast<std::size_t>(k); };
    if (mines[at(i)] != 0) return false;
    if (board_.squares[at(i)] != MSI_BLANK) return true;
    const int w = board_.width;
    const int h = board_.height;
    stack_.clear();
    stack_.push_back(i);
    board_.squares[at(i)] = 0; // marked as uncovered; its number follows
    while (!stack_.empty()) {
        const int s = stack_.back();
        stack_.pop_back();
        --safeLeft_;
        const int x = s % w;
        const int y = s / w;
        int around = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < w && ny < h) around += mines[at(ny * w + nx)];
            }
        board_.squares[at(s)] = static_cast<std::uint8_t>(around);
        if (around != 0) continue;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                const int n = ny * w + nx;
                if (board_.squares[at(n)] != MSI_BLANK) continue;
                board_.squares[at(n)] = 0;
                stack_.push_back(n);
            }
    }
    return true;
}

bool Playout::Play(int first, const std::vector<std::uint8_t>& mines)
{
    board_.squares.assign(start_.squares.begin(), start_.squares.end());
    board_.minesLeft = start_.minesLeft;
    safeLeft_ = 0;
    for (std::size_t i = 0; i < board_.squares.size(); ++i)
        if (board_.squares[i] == MSI_BLANK && mines[i] == 0) ++safeLeft_;
    if (!Uncover(first, mines)) return false;
    StrongEngine engine(settings_);
    engine.firstClick_ = firstClick_;
    // Each turn uncovers at least one square, or the game is given up.
    for (int turns = 0; safeLeft_ > 0 && turns <= static_cast<int>(board_.squares.size()); ++turns) {
        const StrongTurn turn = engine.Decide(board_);
        bool moved = false;
        for (const StrongMove& m : turn.moves) {
            const int i = m.y * board_.width + m.x;
            if (m.mark) {
                if (board_.squares[static_cast<std::size_t>(i)] == MSI_BLANK) {
                    board_.squares[static_cast<std::size_t>(i)] = MSI_FLAG;
                    --board_.minesLeft;
                }
                continue;
            }
            if (!Uncover(i, mines)) return false;
            moved = true;
        }
        if (!moved) return false;
    }
    return safeLeft_ == 0;
}

ThinkResult Think(const StrongBoard& board, const Position& p, const std::vector<int>& candidates,
                  const StrongSettings& settings, int firstClick, std::uint64_t seed)
{
    ThinkResult result;
    if (candidates.empty()) return result;
    result.square = candidates.front();
    const std::size_t n = candidates.size();
    result.wins.assign(n, 0);
    if (n < 2) return result;
    LayoutSampler sampler;
    if (!sampler.Prepare(p, settings.enumerationBudget)) return result;
    result.played = true;
    Playout playout(board, settings, firstClick);
    const int most = settings.thinkPlayouts > 0 ? settings.thinkPlayouts : std::numeric_limits<int>::max();
    const auto start = std::chrono::steady_clock::now();
    const auto timeUp = [&] {
        return settings.thinkMs > 0 &&
               std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(settings.thinkMs);
    };
    std::vector<bool> alive(n, true);
    std::vector<int> outcome(n, 0);
    // Per candidate: the draws where its outcome and the first candidate's differ.
    std::vector<int> discordant(n, 0);
    // Per pair of candidates, the same (for the stop of a time budget).
    std::vector<int> pairDiscordant(n * n, 0);
    std::vector<std::uint8_t> mines;
    std::uint64_t state = seed;
    std::size_t left = n;
    while (result.draws < most && left > 1 && !timeUp()) {
        sampler.Draw(state, mines);
        ++result.draws;
        for (std::size_t c = 0; c < n; ++c) {
            if (!alive[c]) continue;
            const int sq = candidates[c];
            outcome[c] = mines[static_cast<std::size_t>(sq)] == 0 && playout.Play(sq, mines) ? 1 : 0;
            result.wins[c] += outcome[c];
        }
        for (std::size_t c = 1; c < n; ++c)
            if (alive[c] && outcome[c] != outcome[0]) ++discordant[c];
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = a + 1; b < n; ++b)
                if (alive[a] && alive[b] && outcome[a] != outcome[b]) ++pairDiscordant[a * n + b];
        // With a time budget only: done once one candidate is clearly ahead
        // of every other (kClearlyAhead standard deviations of each paired
        // difference, after kFewestForAStop layouts).
        if (settings.thinkPlayouts == 0 && result.draws >= kFewestForAStop) {
            std::size_t leader = 0;
            for (std::size_t c = 1; c < n; ++c)
                if (result.wins[c] > result.wins[leader]) leader = c;
            bool ahead = true;
            for (std::size_t c = 0; c < n && ahead; ++c) {
                if (c == leader) continue;
                const int d = pairDiscordant[std::min(c, leader) * n + std::max(c, leader)];
                ahead = result.wins[leader] - result.wins[c] > kClearlyAhead * std::sqrt(static_cast<double>(d));
            }
            if (ahead) break;
        }
        // A candidate that could not catch the leader even by winning every
        // draw left is dropped (never the first, the one the others are
        // measured against): the choice stays what the full budget gives.
        if (settings.thinkPlayouts > 0) {
            int leader = 0;
            for (std::size_t c = 0; c < n; ++c)
                if (alive[c]) leader = std::max(leader, result.wins[c]);
            const int drawsLeft = most - result.draws;
            for (std::size_t c = 1; c < n; ++c)
                if (alive[c] && result.wins[c] + drawsLeft < leader) {
                    alive[c] = false;
                    --left;
                }
        }
    }
    // The engine's own choice stands unless another candidate won clearly
    // more on the same layouts.
    std::size_t best = 0;
    for (std::size_t c = 1; c < n; ++c) {
        if (!alive[c]) continue;
        const double lead = result.wins[c] - result.wins[0];
        if (lead > 0 && lead > settings.thinkMargin * std::sqrt(static_cast<double>(discordant[c])) &&
            result.wins[c] > result.wins[best])
            best = c;
    }
    result.square = candidates[best];
    return result;
}

} // namespace strong
