// SPDX-License-Identifier: MIT
#include "interactor/quiet_reading.h"

#include <array>
#include <cstring>
#include <optional>

#include "core/codes.h"
#include "platform/win_values.h"
#include "screen/game_screen.h"

namespace {

constexpr const char* kGameTitles[] = {"Minesweeper", "D\xE9mineur"};

struct Search {
    Desktop* desktop;
    WndHandle found;
};

// Returning 0 stops the enumeration, so the first match in window order wins; 1 moves on to the
// next window. The param carries the address of the caller's Search.
WinBool FindProc(WndHandle window, std::intptr_t param)
{
    auto& search = *reinterpret_cast<Search*>(param);
    std::array<char, 256> title{};
    // The buffer starts zeroed, so a failed call leaves an empty title, which matches neither
    // name.
    search.desktop->GetWindowTextA(window, title.data(), static_cast<int>(title.size()) - 1);
    if (!search.desktop->IsWindowVisible(window)) return 1;
    for (const char* gameTitle : kGameTitles)
        if (std::strcmp(title.data(), gameTitle) == 0) {
            search.found = window;
            return 0;
        }
    return 1;
}

} // namespace

WndHandle FindGameQuietly(Desktop& desktop)
{
    // The enumeration runs before EnumChildWindows returns, so a local can hold its result; found
    // stays 0 when nothing matches.
    Search search{&desktop, 0};
    desktop.EnumChildWindows(desktop.GetDesktopWindow(), FindProc, reinterpret_cast<std::intptr_t>(&search));
    return search.found;
}

QuietReading ReadGameQuietly(Desktop& desktop, WndHandle window)
{
    QuietReading reading;
    reading.window = window;
    // Early returns that set no status report the default, NoGame.
    if (window == 0 || !desktop.IsWindow(window)) return reading;
    if (desktop.IsIconic(window)) {
        reading.status = QuietStatus::Minimised;
        return reading;
    }
    WinRect client{};
    if (!desktop.GetClientRect(window, &client)) return reading;
    const std::optional<probes::BoardSquares> board = probes::BoardOfClientArea(client.right, client.bottom);
    if (!board) return reading;
    const DcHandle dc = desktop.GetDC(window);
    if (dc == 0) return reading;
    // Set by the first CLR_INVALID and never reset, so one hidden point in any later probe marks
    // the whole reading.
    bool unreadable = false;
    const auto pixel = [&](int x, int y) {
        const ColorRef colour = desktop.GetPixel(dc, x, y);
        unreadable = unreadable || colour == CLR_INVALID;
        return colour;
    };
    if (!probes::ShowsGame(pixel, board->columns, board->rows)) {
        desktop.ReleaseDC(window, dc);
        // With a hidden point the failed test does not prove that the game is absent, hence
        // Covered.
        reading.status = unreadable ? QuietStatus::Covered : QuietStatus::NoGame;
        return reading;
    }
    reading.width = board->columns;
    reading.height = board->rows;
    reading.squares.reserve(static_cast<std::size_t>(reading.width) * reading.height);
    // Row by row: square (x, y) lands at y * width + x, so on a board 9 wide (2, 1) is entry 11.
    for (int y = 0; y < reading.height; ++y)
        for (int x = 0; x < reading.width; ++x)
            reading.squares.push_back(probes::DecodeSquare(pixel, layout::SquareLeft(x), layout::SquareTop(y)));
    int counter = 0;
    for (int place = 0; place < 3; ++place) {
        const int digit = probes::DigitOfPattern(
            probes::ReadSegmentPattern(pixel, layout::kCounterLeft + layout::kDigitWidth * place, layout::kCounterTop));
        // Most significant digit first: 0, 4, 0 gives 0, 4, then 40. A pattern that is no digit
        // counts as 0.
        counter = 10 * counter + (digit < 0 ? 0 : digit);
    }
    reading.minesLeft = counter;
    reading.face = probes::DecodeFace(pixel, reading.width);
    desktop.ReleaseDC(window, dc);
    reading.status = unreadable ? QuietStatus::Covered : QuietStatus::Read;
    // Only the squares are dropped; size, counter and face keep what was decoded, so check status
    // before using them.
    if (unreadable) reading.squares.clear();
    return reading;
}
