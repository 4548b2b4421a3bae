// SPDX-License-Identifier: MIT
#include "strong/strong_fifty.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace strong {
namespace {

bool Closed(const Position& p, int i)
{
    return p.state[i] == kNotCovered || p.state[i] == kMine;
}

bool Touch(const Position& p, int a, int b)
{
    return a != b && std::abs(a % p.width - b % p.width) <= 1 && std::abs(a / p.width - b / p.width) <= 1;
}

// The neighbours of a that b does not touch and that could tell a apart
// from b: any but a known mine (a number there counts a's mine alone).
int Own(const Position& p, int a, int b)
{
    int own = 0;
    p.ForNeighbours(a, [&](int n) {
        if (n != b && !Touch(p, n, b) && p.state[n] != kMine) ++own;
    });
    return own;
}

// The open neighbours both a and b touch.
int SharedOpen(const Position& p, int a, int b)
{
    int open = 0;
    p.ForNeighbours(a, [&](int n) {
        if (n != b && Touch(p, n, b) && !Closed(p, n)) ++open;
    });
    return open;
}

// A 2 x 2 block from its top-left square: undecided, its ring closed, and
// its numbers (none of which sees an undecided square outside it) fitting
// exactly the two diagonals.
bool EnclosedBlock(const Position& p, int tl, const std::vector<bool>& used)
{
    const int x = tl % p.width;
    const int y = tl / p.width;
    if (x + 1 >= p.width || y + 1 >= p.height) return false;
    const int block[4] = {tl, tl + 1, tl + p.width, tl + p.width + 1};
    for (int s : block)
        if (p.state[s] != kUnknown || used[static_cast<std::size_t>(s)]) return false;
    const auto inBlock = [&](int n) { return std::find(std::begin(block), std::end(block), n) != std::end(block); };
    std::vector<int> numbers;
    bool ringClosed = true;
    for (int s : block)
        p.ForNeighbours(s, [&](int n) {
            if (inBlock(n)) return;
            if (!Closed(p, n)) ringClosed = false;
            if (p.IsNumber(n) && std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
        });
    if (!ringClosed || numbers.empty()) return false;
    for (int n : numbers) {
        bool outside = false;
        p.ForNeighbours(n, [&](int m) { outside = outside || (p.state[m] == kUnknown && !inBlock(m)); });
        if (outside) return false;
    }
    // Layouts of the block as bits (bit k: block[k] holds a mine).
    std::vector<int> fits;
    for (int bits = 0; bits < 16; ++bits) {
        bool fit = true;
        for (int n : numbers) {
            int need = 0;
            int unknown = 0;
            p.Needs(n, need, unknown);
            for (int k = 0; k < 4; ++k)
                if ((bits >> k & 1) != 0 && Touch(p, n, block[k])) --need;
            fit = fit && need == 0;
        }
        if (fit) fits.push_back(bits);
    }
    return fits == std::vector<int>{0b0110, 0b1001};
}

} // namespace

FiftyFifties FindFiftyFifties(const Position& p)
{
    FiftyFifties found;
    std::vector<bool> used(static_cast<std::size_t>(p.size), false);
    for (int n = 0; n < p.size; ++n) {
        if (!p.IsNumber(n) || p.state[n] != kNotCovered) continue;
        int need = 0;
        int unknown = 0;
        p.Needs(n, need, unknown);
        if (need != 1 || unknown != 2) continue;
        int pair[2] = {-1, -1};
        p.ForNeighbours(n, [&](int m) {
            if (p.state[m] == kUnknown) pair[pair[0] < 0 ? 0 : 1] = m;
        });
        const int a = pair[0];
        const int b = pair[1];
        if (used[static_cast<std::size_t>(a)] || used[static_cast<std::size_t>(b)]) continue;
        const int ownA = Own(p, a, b);
        const int ownB = Own(p, b, a);
        if (ownA == 0 && ownB == 0 && SharedOpen(p, a, b) == 0) {
            ++found.enclosed;
        } else if (ownA == 0 && ownB == 0) {
            ++found.extended;
            if (found.early < 0) found.early = a;
        } else if ((ownA == 0) != (ownB == 0)) {
            ++found.pseudo;
        } else {
            continue;
        }
        used[static_cast<std::size_t>(a)] = used[static_cast<std::size_t>(b)] = true;
    }
    for (int s = 0; s < p.size; ++s)
        if (EnclosedBlock(p, s, used)) {
            ++found.enclosed;
            for (int k : {s, s + 1, s + p.width, s + p.width + 1}) used[static_cast<std::size_t>(k)] = true;
        }
    return found;
}

} // namespace strong
