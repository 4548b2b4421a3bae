// SPDX-License-Identifier: MIT
// The contract between the painter and the screen reading: whatever the game
// draws reads back, through the probe rules, as what was drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "game/painter.h"
#include "game/winmine_game.h"
#include "screen/game_screen.h"
#include "support/painted_screen.h"

namespace {

using Kind = SquareLook::Kind;

// Holds a reference to the buffer, not a copy. The buffer must outlive the source, and anything
// painted later is seen through a source made earlier. A point outside gives kUnreadable instead
// of reading past the pixels.
painted::PixelSource SourceOf(const PixelBuffer& pixels)
{
    return [&pixels](int x, int y) { return pixels.Contains(x, y) ? pixels.At(x, y) : probes::kUnreadable; };
}

// Every colour the game may draw. The probed ones are exact, and none of the
// others lies one step from a probed one (0x0000FE beside pure red, say).
const std::set<std::uint32_t> kPalette{
    palette::kBlack, palette::kWhite, palette::kLightGrey, palette::kGrey, palette::kRed,    palette::kMaroon,
    palette::kBlue,  palette::kGreen, palette::kNavy,      palette::kTeal, palette::kYellow,
};

// Strays are gathered in a set, so the message counts different colours and not pixels.
void ExpectOnlyPaletteColours(const PixelBuffer& pixels, const std::string& what)
{
    std::set<std::uint32_t> strays;
    for (std::uint32_t colour : pixels.pixels)
        if (!kPalette.contains(colour)) strays.insert(colour);
    EXPECT_TRUE(strays.empty()) << what << " draws " << strays.size() << " colours outside the palette";
}

TEST(PainterContractTest, PaletteHasNoNearMissOfAProbedColour)
{
    // The largest difference among the three 8-bit channels. 0xC0C0C0 and 0x808080 are 64 apart,
    // while 0x0000FE and 0x0000FF are only 1 apart and would fail the test below.
    auto channelsApart = [](std::uint32_t a, std::uint32_t b) {
        int largest = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
            largest = std::max(largest, d);
        }
        return largest;
    };
    for (std::uint32_t a : kPalette)
        for (std::uint32_t b : kPalette)
            if (a != b) {
                EXPECT_GT(channelsApart(a, b), 32) << std::hex << a << " vs " << b;
            }
}

// Pairs a look with the value the screen reading should give for it.
struct SymbolCase {
    const char* name;
    SquareLook look;
    std::uint8_t reads;
};

// Several looks may share a reading: a hit mine reads as a mine and a wrong flag as a flag, so the
// reading alone cannot tell them apart. ExpectedSymbol searches this table too, so a new look
// needs a row here.
const std::vector<SymbolCase> kSymbolCases{
    {"Empty", {Kind::Number, 0}, 0},
    {"One", {Kind::Number, 1}, 1},
    {"Two", {Kind::Number, 2}, 2},
    {"Three", {Kind::Number, 3}, 3},
    {"Four", {Kind::Number, 4}, 4},
    {"Five", {Kind::Number, 5}, 5},
    {"Six", {Kind::Number, 6}, 6},
    {"Seven", {Kind::Number, 7}, 7},
    {"Eight", {Kind::Number, 8}, 8},
    {"Covered", {Kind::Covered, 0}, MSI_BLANK},
    {"Flag", {Kind::Flag, 0}, MSI_FLAG},
    {"Mine", {Kind::Mine, 0}, MSI_MINE},
    {"HitMine", {Kind::HitMine, 0}, MSI_MINE},
    {"WrongFlag", {Kind::WrongFlag, 0}, MSI_FLAG},
};

class SquareContractTest : public testing::TestWithParam<SymbolCase> {};

// Each look painted on every square of an expert board, between neighbours
// of every other look, reads back as its symbol.
TEST_P(SquareContractTest, ReadsBackAsItsSymbol)
{
    const SymbolCase& c = GetParam();
    PixelBuffer pixels;
    PaintFrame(pixels, 30, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 30; ++x) {
            // Like the dark squares of a chessboard: half the squares carry the look under test,
            // and each of their direct neighbours in row and column takes its look from the table
            // by position.
            const bool probed = (x + y) % 2 == 0;
            const SquareLook look = probed ? c.look : kSymbolCases[(x + 3 * y) % kSymbolCases.size()].look;
            PaintSquare(pixels, layout::SquareLeft(x), layout::SquareTop(y), look);
        }
    const auto source = SourceOf(pixels);
    // Starts at column 0 or 1 by turns and steps by two, which visits exactly the squares where x
    // + y is even. Reading begins only after every square is painted, so paint spilling over from
    // a square painted later can show here.
    for (int y = 0; y < 16; ++y)
        for (int x = (y % 2); x < 30; x += 2)
            ASSERT_EQ(painted::ReadSymbol(source, x, y), c.reads) << "square " << x << "," << y;
    ExpectOnlyPaletteColours(pixels, c.name);
}

// The table must stay above this line: its rows are copied while the program's globals are being
// set up, in their order in the source.
INSTANTIATE_TEST_SUITE_P(Looks, SquareContractTest, testing::ValuesIn(kSymbolCases),
                         [](const testing::TestParamInfo<SymbolCase>& info) { return std::string(info.param.name); });

// The numbers in their own colours, on an uncovered square whose grid
// line (not white) tells them from covered squares.
TEST(NumberColourTest, NumbersShowTheirColourOnAnUncoveredSquare)
{
    // Indexed by the number, with red in the low byte: One is 0xFF0000, pure blue, and Three is
    // 0x0000FF, pure red. Written out as literals, so the expected values do not move when a
    // palette constant changes.
    static constexpr std::uint32_t kColours[9]{0xC0C0C0, 0xFF0000, 0x008000, 0x0000FF, 0x800000,
                                               0x000080, 0x808000, 0x000000, 0x808080};
    for (int number = 0; number <= 8; ++number) {
        PixelBuffer pixels;
        PaintFrame(pixels, 9, 9);
        const int x0 = layout::SquareLeft(2);
        const int y0 = layout::SquareTop(5);
        PaintSquare(pixels, x0, y0, {Kind::Number, number});
        // For 0 this point shows the light grey of the empty square, since no digit is drawn.
        EXPECT_EQ(pixels.At(x0 + 9, y0 + 11), kColours[number]) << number;
        EXPECT_EQ(pixels.At(x0, y0), palette::kGrey) << number;
        if (number == 7) {
            EXPECT_NE(pixels.At(x0 + 6, y0 + 6), palette::kWhite);
            EXPECT_NE(pixels.At(x0 + 6, y0 + 6), palette::kRed);
        }
    }
}

// The three characters a counter shows: 5 gives "005" and -8 gives "-08". Values must lie between
// -99 and 999, since anything beyond needs a fourth character and matches no display.
std::string CounterText(int value)
{
    char text[16];
    if (value < 0)
        std::snprintf(text, sizeof text, "-%02d", -value);
    else
        std::snprintf(text, sizeof text, "%03d", value);
    return text;
}

// Every value from -99 to 999 on both counters of every level's frame.
TEST(CounterContractTest, EveryValueReadsBack)
{
    for (int boardWidth : {9, 16, 30}) {
        PixelBuffer pixels;
        PaintFrame(pixels, boardWidth, 9);
        // Made once for the whole loop. It looks into the buffer itself, so it sees each new
        // value.
        const auto source = SourceOf(pixels);
        const int timerLeft = layout::TimerLeft(boardWidth);
        for (int value = -99; value <= 999; ++value) {
            // The frame is not drawn again between values, so each paint must cover the digits
            // left by the one before.
            PaintCounter(pixels, layout::kCounterLeft, layout::kCounterTop, value);
            // Runs the other way through the same range: -99 on the left goes with 999 here, and
            // 999 with -99. As the two differ except at 450, counters mixed up with each other
            // would be noticed.
            PaintCounter(pixels, timerLeft, layout::kCounterTop, 900 - value);
            // The left counter is painted at the layout constants but read at the plain 17, 17,
            // which ties the constants to those positions.
            ASSERT_EQ(painted::ReadCounterText(source, 17, 17), CounterText(value)) << "width " << boardWidth;
            ASSERT_EQ(painted::ReadCounterText(source, timerLeft, 17), CounterText(900 - value))
                << "width " << boardWidth;
        }
        ExpectOnlyPaletteColours(pixels, "counters");
    }
}

TEST(CounterContractTest, ValuesBeyondTheDisplayAreClamped)
{
    PixelBuffer pixels;
    PaintFrame(pixels, 9, 9);
    const auto source = SourceOf(pixels);
    // The painter does the clamping: the value goes in as it is, and the nearest end of the range
    // is read back.
    PaintCounter(pixels, 17, 17, 1500);
    EXPECT_EQ(painted::ReadCounterText(source, 17, 17), "999");
    PaintCounter(pixels, 17, 17, -381);
    EXPECT_EQ(painted::ReadCounterText(source, 17, 17), "-99");
}

TEST(CounterContractTest, UnlitSegmentsAreDarkRedAndTheMinusLightsOnlyTheMiddle)
{
    PixelBuffer pixels;
    PaintFrame(pixels, 9, 9);
    PaintCounterGlyph(pixels, 17, 17, CounterGlyph::Minus);
    for (int i = 0; i < 7; ++i) {
        // The probe points are offsets from the glyph's top-left corner, here 17, 17.
        const auto [dx, dy] = probes::kSegments[static_cast<std::size_t>(i)];
        const std::uint32_t colour = pixels.At(17 + dx, 17 + dy);
        // Segment 2 is the middle bar, the only one a minus sign lights.
        if (i == 2)
            EXPECT_EQ(colour, palette::kRed);
        else
            EXPECT_EQ(colour, palette::kMaroon) << "segment " << i;
    }
}

// Pairs a face with its reading. Surprised and pressed faces read as a game still being played, so
// holding the mouse down must not look like a result.
struct FaceCase {
    const char* name;
    FaceLook face;
    std::uint8_t reads;
};

class FaceContractTest : public testing::TestWithParam<FaceCase> {};

TEST_P(FaceContractTest, ReadsBackOnEveryLevel)
{
    const FaceCase& c = GetParam();
    for (int boardWidth : {9, 16, 30}) {
        PixelBuffer pixels;
        PaintFrame(pixels, boardWidth, 16);
        // Painted over a fresh frame for each width, as the face's left edge depends on the width
        // of the board.
        PaintFace(pixels, layout::FaceLeft(boardWidth), layout::kFaceTop, c.face);
        EXPECT_EQ(painted::ReadFace(SourceOf(pixels), boardWidth), c.reads) << "width " << boardWidth;
        // Centred: the face button's middle is the client area's.
        EXPECT_EQ(2 * layout::FaceLeft(boardWidth) + layout::kFaceSize, layout::ClientWidth(boardWidth));
        ExpectOnlyPaletteColours(pixels, c.name);
    }
}

// The identity probes (what a connection checks before it takes a window)
// hold for every look of the face, any counter value and any board size,
// the narrow boards whose counters run under the face included.
TEST_P(FaceContractTest, TheWholeWindowShowsTheGameAtEverySize)
{
    const FaceCase& c = GetParam();
    for (int boardWidth : {1, 2, 5, 7, 8, 9, 16, 30, 61})
        for (int boardHeight : {1, 9, 16, 24})
            for (int counter : {-99, 0, 999}) {
                PixelBuffer pixels;
                PaintFrame(pixels, boardWidth, boardHeight);
                // The counters come first and the face last. On the narrow boards they overlap,
                // and a counter painted after the face would cover part of it.
                PaintCounter(pixels, layout::kCounterLeft, layout::kCounterTop, counter);
                // With -99 on the left this is 1098, which is beyond the display and is shown as
                // 999.
                PaintCounter(pixels, layout::TimerLeft(boardWidth), layout::kCounterTop, 999 - counter);
                PaintFace(pixels, layout::FaceLeft(boardWidth), layout::kFaceTop, c.face);
                EXPECT_TRUE(probes::ShowsGame(SourceOf(pixels), boardWidth, boardHeight))
                    << boardWidth << " x " << boardHeight << ", counter " << counter;
            }
}

// Both tests of the fixture run once for each of these faces.
INSTANTIATE_TEST_SUITE_P(Faces, FaceContractTest,
                         testing::Values(FaceCase{"Playing", FaceLook::Playing, MSI_PLAYING},
                                         FaceCase{"Surprised", FaceLook::Surprised, MSI_PLAYING},
                                         FaceCase{"Pressed", FaceLook::Pressed, MSI_PLAYING},
                                         FaceCase{"Won", FaceLook::Won, MSI_WON},
                                         FaceCase{"Lost", FaceLook::Lost, MSI_LOST}),
                         [](const testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

// The symbol a reader should see for a square of a game's field.
std::uint8_t ExpectedSymbol(const Field& field, int x, int y)
{
    // Kind and number must both match. A look without a row gives MSI_ERROR, so it is not taken
    // for some valid symbol.
    for (const SymbolCase& c : kSymbolCases)
        if (c.look == field.LookOf(x, y)) return c.reads;
    return MSI_ERROR;
}

// Paints the game into a new buffer and reads everything back: each square, both counters, the
// face and the identity probes. What is expected comes from the game's own state, so this can be
// called at any point of a game.
void ExpectGameReadsBack(const WinmineGame& game, std::uint8_t face)
{
    PixelBuffer pixels;
    game.Paint(pixels);
    const auto source = SourceOf(pixels);
    const Field& field = game.field();
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x)
            EXPECT_EQ(painted::ReadSymbol(source, x, y), ExpectedSymbol(field, x, y)) << x << "," << y;
    // Brought up to -99 as on the display, because CounterText would write a lower value with four
    // characters.
    EXPECT_EQ(painted::ReadCounterText(source, 17, 17), CounterText(std::max(field.MinesLeft(), -99)));
    // The timer's left edge lies 56 pixels from the right edge of the client area.
    EXPECT_EQ(painted::ReadCounterText(source, game.ClientWidth() - 56, 17), CounterText(game.TimerSeconds()));
    EXPECT_EQ(painted::ReadFace(source, field.width()), face);
    EXPECT_TRUE(probes::ShowsGame(source, field.width(), field.height()));
    ExpectOnlyPaletteColours(pixels, "a game");
}

// A whole click: the button goes down and up again at the centre of the same square.
void Click(WinmineGame& game, MouseButton button, int x, int y)
{
    game.OnMouseButton(button, true, layout::SquareCentreX(x), layout::SquareCentreY(y));
    game.OnMouseButton(button, false, layout::SquareCentreX(x), layout::SquareCentreY(y));
}

// Whole games painted by the game itself: mid-game, lost and won.
TEST(GameContractTest, PlayedGamesReadBack)
{
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        WinmineGame game(GameLevel::Expert, seed);
        // The clock is set by hand, so the timer shows the same value however long the test takes.
        game.SetClock(1000);
        ExpectGameReadsBack(game, MSI_PLAYING);
        // Some flags, right and wrong, and a few uncovers, row by row.
        int flags = 0;
        // The start column shifts by seven per row, which spreads the twelve flags as 6, 5 and 1
        // over the top three rows. They are placed without looking at the mines.
        for (int y = 0; y < 16 && flags < 12; ++y)
            for (int x = (y * 7) % 30; x < 30 && flags < 12; x += 5) {
                Click(game, MouseButton::Right, x, y);
                ++flags;
            }
        // Squares with mines are left out, so the game cannot be lost here. A click on a square
        // that a flood has already opened changes nothing.
        for (int x = 0; x < 30; x += 3)
            if (!game.field().HasMine(x, 8)) Click(game, MouseButton::Left, x, 8);
        game.SetClock(43'500);
        ASSERT_EQ(game.field().state(), FieldState::Playing);
        ExpectGameReadsBack(game, MSI_PLAYING);
        // Lose on the first mine that carries no flag.
        for (int y = 0; y < 16 && !game.field().Over(); ++y)
            for (int x = 0; x < 30 && !game.field().Over(); ++x)
                if (game.field().HasMine(x, y) && game.field().CoverOf(x, y) == Cover::Covered)
                    Click(game, MouseButton::Left, x, y);
        // The loop above passes over flagged mines, because a flag protects its square and a click
        // there would not end the game.
        ASSERT_EQ(game.field().state(), FieldState::Lost);
        ExpectGameReadsBack(game, MSI_LOST);

        game.NewGame();
        // The first click already avoids the mines, so none is moved, and clicking every free
        // square must win. Squares opened by a flood are clicked again without effect.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 30; ++x)
                if (!game.field().HasMine(x, y)) Click(game, MouseButton::Left, x, y);
        ASSERT_EQ(game.field().state(), FieldState::Won);
        ExpectGameReadsBack(game, MSI_WON);
    }
}

TEST(GameContractTest, ANegativeCounterShowsAMinusSign)
{
    WinmineGame game(GameLevel::Beginner, 6);
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 2; ++y) Click(game, MouseButton::Right, x, y);
    // Two rows of nine squares take 18 flags against 10 mines: 10 - 18 = -8, which the counter
    // shows as "-08".
    ASSERT_EQ(game.field().MinesLeft(), -8);
    ExpectGameReadsBack(game, MSI_PLAYING);
}

} // namespace
