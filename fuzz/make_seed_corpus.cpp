// SPDX-License-Identifier: MIT
// Writes the seed corpora of the fuzz targets: real positions of the
// stand-in game (its field for the solver, its painted client area for the
// screen reading) and a few hostile cases by hand. The seeds in
// fuzz/corpus/ were made with it:
//   cmake --build BUILD --target make_seed_corpus && BUILD/bin/make_seed_corpus fuzz/corpus
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/codes.h"
#include "game/field.h"
#include "game/painter.h"
#include "game/winmine_game.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds seed files as flat byte vectors and writes them into two folders, one for the solver and
// one for the screen reading. Put appends each header field lowest byte first, so -5 as 16 bits
// becomes FB FF. SolverSeed follows its header with one symbol per square, taken from a played
// Field or a drawn Picture; ScreenSeed follows its own with decoy titles and palette indices,
// which PaintedSeed takes from a painted game. Nothing in a file names its fields, so their order
// and widths must stay those the fuzz target reads.
template <typename T>
void Put(Bytes& out, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
}

void Write(const std::filesystem::path& path, const Bytes& bytes)
{
    // The stream is a temporary, so the file is closed by the end of this statement. Binary mode
    // keeps bytes equal to a newline from being translated.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::printf("%s: %zu bytes\n", path.string().c_str(), bytes.size());
}

// ---- the solver's seeds: header, then one symbol per square ----

enum SolverMode : std::uint8_t {
    // These are bits to be joined: kBlanksFromInput | kTraceOn is 6, and kRawSymbols is the
    // absence of them all.
    kRawSymbols = 0,
    kMappedSymbols = 1,
    kBlanksFromInput = 2,
    kTraceOn = 4,
    kShortBlock = 8
};

// The header takes 1 + 1 + 2 + 2 + 1 + 8 + 2 = 17 bytes and the squares start right after it.
// Width and height are cut to one byte, so 255 is the largest side that survives.
Bytes SolverSeed(int width, int height, std::int16_t minesLeft, std::int16_t blanks, std::uint8_t mode,
                 const Bytes& squares)
{
    Bytes out;
    Put<std::uint8_t>(out, static_cast<std::uint8_t>(width));
    Put<std::uint8_t>(out, static_cast<std::uint8_t>(height));
    Put<std::int16_t>(out, minesLeft);
    Put<std::int16_t>(out, blanks);
    Put<std::uint8_t>(out, mode);
    Put<std::uint64_t>(out, 1); // random seed
    Put<std::int16_t>(out, 1);  // Item position
    out.insert(out.end(), squares.begin(), squares.end());
    return out;
}

// A wrong flag becomes a plain flag and a hit mine a plain mine: the symbols do not carry how the
// game ended.
std::uint8_t SymbolOf(const SquareLook& look)
{
    switch (look.kind) {
    case SquareLook::Kind::Number: return static_cast<std::uint8_t>(look.number);
    case SquareLook::Kind::Covered: return MSI_BLANK;
    case SquareLook::Kind::Flag:
    case SquareLook::Kind::WrongFlag: return MSI_FLAG;
    case SquareLook::Kind::Mine:
    case SquareLook::Kind::HitMine: return MSI_MINE;
    }
    return MSI_ERROR;
}

// Row after row, so square (x, y) lands at y * width + x: on a 9 wide board (2, 1) is byte 11.
Bytes SymbolsOf(const Field& field)
{
    Bytes squares;
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x) squares.push_back(SymbolOf(field.LookOf(x, y)));
    return squares;
}

// Any character but '.' and '!' is taken for a digit unchecked, and the row lengths are not
// compared with the width and height given to SolverSeed; the caller must keep both right.
Bytes Picture(const std::vector<std::string>& rows)
{
    Bytes squares;
    for (const std::string& row : rows)
        for (char c : row)
            squares.push_back(c == '.' ? MSI_BLANK : c == '!' ? MSI_FLAG : static_cast<std::uint8_t>(c - '0'));
    return squares;
}

bool TouchesUncovered(const Field& field, int x, int y)
{
    // The square itself is among the nine tried. Contains comes first, so CoverOf is asked only
    // about squares on the board.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (field.Contains(x + dx, y + dy) && field.CoverOf(x + dx, y + dy) == Cover::Uncovered) return true;
    return false;
}

// A game under way: the first uncover, a few flags on mines beside it and a
// few more uncovers of safe squares.
Field PlayedField(int width, int height, int mines, std::uint64_t seed, int extraUncovers)
{
    Field field = Field::WithRandomMines(width, height, mines, seed);
    // The flags below go only on mines beside an uncovered square, so something has to be opened
    // first.
    field.Uncover(width / 2, height / 2);
    int flags = 0;
    // Both loops test the count, so the scan stops at the third flag and not at the end of its
    // row.
    for (int y = 0; y < height && flags < 3; ++y)
        for (int x = 0; x < width && flags < 3; ++x)
            if (field.HasMine(x, y) && TouchesUncovered(field, x, y)) {
                field.ToggleFlag(x, y);
                ++flags;
            }
    // Steps of 3 rows and 5 columns spread the uncovers out; a 9 x 9 board offers six places, rows
    // 0, 3, 6 by columns 0, 5. Only an Uncover that answers true counts, so fewer than
    // extraUncovers may happen.
    for (int y = 0, done = 0; y < height && done < extraUncovers; y += 3)
        for (int x = 0; x < width && done < extraUncovers; x += 5)
            if (!field.HasMine(x, y) && field.Uncover(x, y)) ++done;
    return field;
}

// ---- the screen reading's seeds ----

constexpr std::uint32_t kOwnColours[4] = {0x00FFFF, 0x7B7B7B, 0x0000FE, 0xFFFFFFFF};
// The seeds store positions in this table, so it must keep the order of kFixedPalette in
// screen_reading_fuzz.cpp.
constexpr std::uint32_t kFixedPalette[] = {0xFF0000, 0x008000, 0x0000FF, 0x800000, 0x000080,   0x808000,
                                           0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0xFFFFFFFF, 0x0000FE};

// The fixed colours are tried first, so 0xFFFFFFFF and 0x0000FE, which stand in both tables,
// become 10 and 11. Our own colours follow from 12: 0x7B7B7B is 13.
std::uint8_t PaletteIndex(std::uint32_t colour)
{
    for (std::uint8_t i = 0; i < 12; ++i)
        if (kFixedPalette[i] == colour) return i;
    for (std::uint8_t i = 0; i < 4; ++i)
        if (kOwnColours[i] == colour) return static_cast<std::uint8_t>(12 + i);
    return 12; // any other colour: the first of our own
}

// The defaults give a visible game window with no decoys and nothing covered. The reader takes the
// number of decoys from bits 3 and 4 of flags, so these must agree with decoyTitles; cover is
// left, top, right, bottom.
struct ScreenHeader {
    std::uint8_t flags = 0;
    std::int32_t clientWidth = 0;
    std::int32_t clientHeight = 0;
    std::int16_t cover[4] = {0, 0, 0, 0};
    std::uint16_t imageWidth = 1;
    std::uint16_t imageHeight = 1;
    std::vector<std::string> decoyTitles;
};

// Mirrors ReadScene field by field: 43 bytes, then the titles, then the image. The reader takes at
// most 4096 bytes of a title, and the excess of a longer one would be read as the next fields.
Bytes ScreenSeed(const ScreenHeader& h, const Bytes& image)
{
    Bytes out;
    Put<std::uint8_t>(out, h.flags);
    Put<std::int32_t>(out, h.clientWidth);
    Put<std::int32_t>(out, h.clientHeight);
    for (std::int16_t side : h.cover) Put<std::int16_t>(out, side);
    for (std::uint32_t colour : kOwnColours) Put<std::uint32_t>(out, colour);
    Put<std::uint16_t>(out, h.imageWidth);
    Put<std::uint16_t>(out, h.imageHeight);
    Put<std::int16_t>(out, 17); // the counter's first digit
    Put<std::int16_t>(out, 17);
    Put<std::uint8_t>(out, 0); // one more square: (0, 0)
    Put<std::uint8_t>(out, 0);
    for (const std::string& title : h.decoyTitles) {
        Put<std::uint16_t>(out, static_cast<std::uint16_t>(title.size()));
        out.insert(out.end(), title.begin(), title.end());
    }
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

// The painted client area of a game, as palette indices, with its header.
Bytes PaintedSeed(const WinmineGame& game, ScreenHeader header)
{
    PixelBuffer pixels;
    game.Paint(pixels);
    Bytes image;
    for (std::uint32_t colour : pixels.pixels) image.push_back(PaletteIndex(colour));
    header.clientWidth = pixels.width;
    header.clientHeight = pixels.height;
    // With the image as large as the client area, the tiling shows it exactly once.
    header.imageWidth = static_cast<std::uint16_t>(pixels.width);
    header.imageHeight = static_cast<std::uint16_t>(pixels.height);
    return ScreenSeed(header, image);
}

void Click(WinmineGame& game, MouseButton button, int column, int row)
{
    const int x = layout::SquareCentreX(column);
    const int y = layout::SquareCentreY(row);
    game.OnMouseButton(button, true, x, y);
    game.OnMouseButton(button, false, x, y);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seed_corpus CORPUS_DIR\n");
        return 2;
    }
    const std::filesystem::path solver = std::filesystem::path(argv[1]) / "solver";
    const std::filesystem::path screen = std::filesystem::path(argv[1]) / "screen_reading";
    // Has to come before the first Write, as opening a file does not create its folders.
    std::filesystem::create_directories(solver);
    std::filesystem::create_directories(screen);

    // Solver: played positions of each level, the worked 3 x 3 example, the
    // largest board untouched, and counters the board contradicts.
    const Field beginner = PlayedField(9, 9, 10, 11, 2);
    // The counter is the mines less the three flags of PlayedField: 10 - 3 = 7 here and 99 - 3 =
    // 96 for the expert board. A change to the flag limit there has to be repeated here.
    Write(solver / "beginner_played", SolverSeed(9, 9, 7, 0, kRawSymbols, SymbolsOf(beginner)));
    const Field expert = PlayedField(30, 16, 99, 5, 12);
    Write(solver / "expert_played", SolverSeed(30, 16, 96, 0, kRawSymbols, SymbolsOf(expert)));
    // The left 1 allows one mine in the first two squares and the middle 1 one in all three, so
    // the third is free; by symmetry the first is too, and the mine is in the middle.
    const Bytes example = Picture({"...", "111", "000"});
    Write(solver / "three_by_three", SolverSeed(3, 3, 1, 0, kRawSymbols, example));
    Write(solver / "largest_untouched", SolverSeed(255, 255, 999, 0, kRawSymbols, {}));
    Write(solver / "counters_contradicted_traced",
          SolverSeed(9, 9, -5, 0, kBlanksFromInput | kTraceOn, SymbolsOf(beginner)));
    // The 1 at (0, 1) touches three flags. The three '.' squares agree with the blanks value of 3.
    Write(solver / "flags_over_number_short_block",
          SolverSeed(4, 3, 2, 3, kShortBlock, Picture({"!!..", "1!2.", "0011"})));

    // Screen reading: painted beginner games (under way, lost, won), one
    // partly covered, decoy windows with hostile titles, and a client area
    // that is no board at all.
    WinmineGame game(GameLevel::Beginner, 7);
    Click(game, MouseButton::Left, 4, 4);
    Click(game, MouseButton::Right, 0, 0);
    Write(screen / "beginner_played", PaintedSeed(game, {}));

    ScreenHeader covered;
    // Hides x from 40 to 119 and y from 20 to 149. The image bytes stay whole; the rectangle is
    // laid over them when a pixel is read.
    covered.cover[0] = 40;
    covered.cover[1] = 20;
    covered.cover[2] = 120;
    covered.cover[3] = 150;
    Write(screen / "beginner_partly_covered", PaintedSeed(game, covered));

    ScreenHeader decoys;
    // 24 + 32 + 64 = 120: three decoys, the first two visible. The third bears the game's exact
    // title but stays hidden.
    decoys.flags = (3 << 3) | (1 << 5) | (1 << 6);
    decoys.decoyTitles = {std::string(4000, 'M'), "Mine\xFF\xFE\x80sweeper", "Minesweeper"};
    Write(screen / "beginner_behind_decoys", PaintedSeed(game, decoys));

    WinmineGame lost(GameLevel::Beginner, 7);
    Click(lost, MouseButton::Left, 4, 4);
    // Over is asked before each click, so the clicking stops once a mine has ended the game.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (lost.field().HasMine(x, y) && !lost.field().Over()) Click(lost, MouseButton::Left, x, y);
    Write(screen / "beginner_lost", PaintedSeed(lost, {}));

    WinmineGame won(GameLevel::Beginner, 7);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (!won.field().HasMine(x, y)) Click(won, MouseButton::Left, x, y);
    Write(screen / "beginner_won", PaintedSeed(won, {}));

    ScreenHeader odd;
    // Bit 0 makes GetClientRect fail. Even without it the width of -5 would leave every point
    // CLR_INVALID, before the two image bytes are looked at.
    odd.flags = 1;
    odd.clientWidth = -5;
    odd.clientHeight = 47;
    Write(screen / "no_client_rect", ScreenSeed(odd, {8, 9}));
    return 0;
}
