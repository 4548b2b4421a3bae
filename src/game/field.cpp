// SPDX-License-Identifier: MIT
#include "game/field.h"

#include <algorithm>
#include <utility>

#include "core/split_mix64.h"

Field::Field() : Field(9, 9, std::vector<bool>(81, false)) {}

Field::Field(int width, int height, std::vector<bool> mines)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), mine_(std::move(mines)),
      cover_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Cover::Covered)
{
    // A layout of the wrong size is cut or padded with free squares.
    mine_.resize(cover_.size(), false);
    mineCount_ = static_cast<int>(std::count(mine_.begin(), mine_.end(), true));
    // Keep one free square, or a first uncover on a mine could not move it.
    if (mineCount_ == static_cast<int>(mine_.size())) {
        mine_.back() = false;
        --mineCount_;
    }
}

Field Field::WithRandomMines(int width, int height, int mines, std::uint64_t& rngState, FirstUncoverRule rule)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    const int squares = width * height;
    mines = std::clamp(mines, 0, squares - 1);
    std::vector<bool> layout(static_cast<std::size_t>(squares), false);
    for (int placed = 0; placed < mines;) {
        const auto index = static_cast<std::size_t>(SplitMix64Next(rngState) % static_cast<std::uint64_t>(squares));
        if (!layout[index]) {
            layout[index] = true;
            ++placed;
        }
    }
    Field field(width, height, std::move(layout));
    if (rule == FirstUncoverRule::DrawAmongOthers) {
        field.rule_ = rule;
        field.moveState_ = SplitMix64Next(rngState);
    }
    return field;
}

int Field::MinesAround(int x, int y) const
{
    int count = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if ((dx != 0 || dy != 0) && Contains(x + dx, y + dy) && HasMine(x + dx, y + dy)) ++count;
    return count;
}

SquareLook Field::LookOf(int x, int y) const
{
    using Kind = SquareLook::Kind;
    const Cover cover = CoverOf(x, y);
    const bool mine = HasMine(x, y);
    if (state_ == FieldState::Lost) {
        if (x == hitX_ && y == hitY_) return {Kind::HitMine, 0};
        if (cover == Cover::Flagged) return {mine ? Kind::Flag : Kind::WrongFlag, 0};
        if (mine) return {Kind::Mine, 0};
    }
    switch (cover) {
    case Cover::Covered: return {Kind::Covered, 0};
    case Cover::Flagged: return {Kind::Flag, 0};
    case Cover::Uncovered: break;
    }
    return {Kind::Number, MinesAround(x, y)};
}

bool Field::Uncover(int x, int y)
{
    if (Over() || !Contains(x, y) || CoverOf(x, y) != Cover::Covered) return false;
    if (uncovered_ == 0 && HasMine(x, y)) {
        if (rule_ == FirstUncoverRule::DrawAmongOthers)
            MoveMineToRandomSquare(x, y);
        else
            MoveMineAwayFrom(x, y);
    }
    if (HasMine(x, y)) {
        cover_[Index(x, y)] = Cover::Uncovered;
        state_ = FieldState::Lost;
        hitX_ = x;
        hitY_ = y;
        return true;
    }
    FloodFrom(x, y);
    if (uncovered_ == width_ * height_ - mineCount_) Win();
    return true;
}

bool Field::ToggleFlag(int x, int y)
{
    if (Over() || !Contains(x, y)) return false;
    Cover& cover = cover_[Index(x, y)];
    if (cover == Cover::Covered) {
        cover = Cover::Flagged;
        ++flags_;
        return true;
    }
    if (cover == Cover::Flagged) {
        cover = Cover::Covered;
        --flags_;
        return true;
    }
    return false;
}

void Field::MoveMineAwayFrom(int x, int y)
{
    for (int row = 0; row < height_; ++row)
        for (int column = 0; column < width_; ++column)
            if (!HasMine(column, row)) {
                mine_[Index(column, row)] = true;
                mine_[Index(x, y)] = false;
                return;
            }
}

// The mine at (x, y) moves to a free square drawn at random: a layout
// drawn uniformly, its mine under (x, y) moved so, is a layout drawn
// uniformly among those that leave (x, y) free.
void Field::MoveMineToRandomSquare(int x, int y)
{
    const auto free = static_cast<std::uint64_t>(std::count(mine_.begin(), mine_.end(), false));
    if (free == 0) return;
    std::uint64_t pick = SplitMix64Next(moveState_) % free;
    for (std::size_t i = 0; i < mine_.size(); ++i) {
        if (mine_[i]) continue;
        if (pick-- == 0) {
            mine_[i] = true;
            mine_[Index(x, y)] = false;
            return;
        }
    }
}

// Uncovers (x, y), which holds no mine, and spreads from every square with
// no mine around. Flags stop the spread: the player's flags stay put.
void Field::FloodFrom(int x, int y)
{
    std::vector<std::pair<int, int>> pending{{x, y}};
    cover_[Index(x, y)] = Cover::Uncovered;
    ++uncovered_;
    while (!pending.empty()) {
        const auto [cx, cy] = pending.back();
        pending.pop_back();
        if (MinesAround(cx, cy) != 0) continue;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const int nx = cx + dx;
                const int ny = cy + dy;
                if (!Contains(nx, ny) || CoverOf(nx, ny) != Cover::Covered) continue;
                cover_[Index(nx, ny)] = Cover::Uncovered;
                ++uncovered_;
                pending.emplace_back(nx, ny);
            }
    }
}

// Every safe square is uncovered: the mines, all still covered or flagged,
// all show flagged and the counter reads 0.
void Field::Win()
{
    state_ = FieldState::Won;
    for (std::size_t i = 0; i < mine_.size(); ++i)
        if (mine_[i]) cover_[i] = Cover::Flagged;
    flags_ = mineCount_;
}
