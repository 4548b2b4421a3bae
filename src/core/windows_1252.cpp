// SPDX-License-Identifier: MIT
#include "core/windows_1252.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

constexpr char kReplacement = '?';

// Characters of the bytes 0x80 to 0x9F; undefined bytes keep their number.
constexpr char32_t kHighControlRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

bool IsC1Control(char32_t c)
{
    return c >= 0x80 && c <= 0x9F;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<char> CodePointTo1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    // The table's own C1 controls stand for the undefined bytes on the way
    // in only; on the way out every C1 control is replaced.
    if (IsC1Control(c)) return std::nullopt;
    for (int i = 0; i < 32; ++i)
        if (kHighControlRange[i] == c) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// Decodes one UTF-8 sequence at text[pos]. On success answers the code
// point and advances pos past it; on a malformed sequence answers nothing
// and advances pos past the longest prefix that could have begun a valid
// sequence (at least one byte), so that each malformed piece becomes one
// replacement character.
std::optional<char32_t> DecodeOne(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    std::uint8_t low = 0x80;  // bounds of the second byte, which rule out
    std::uint8_t high = 0xBF; // overlong forms, surrogates and > U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        ++pos;
        return std::nullopt;
    }
    std::size_t i = pos + 1;
    for (int k = 1; k < length; ++k, ++i) {
        const std::uint8_t lo = k == 1 ? low : 0x80;
        const std::uint8_t hi = k == 1 ? high : 0xBF;
        if (i >= text.size() || byte(i) < lo || byte(i) > hi) {
            pos = i;
            return std::nullopt;
        }
        value = (value << 6) | (byte(i) & 0x3F);
    }
    pos = i;
    return value;
}

template <typename Map>
std::string ConvertUtf8(std::string_view utf8, Map map)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> c = DecodeOne(utf8, pos);
        const std::optional<char> mapped = c ? map(*c) : std::nullopt;
        out.push_back(mapped.value_or(kReplacement));
    }
    return out;
}

} // namespace

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        AppendUtf8(out, IsC1Control(byte) ? kHighControlRange[byte - 0x80] : char32_t{byte});
    }
    return out;
}

std::string Utf8ToWindows1252(std::string_view utf8)
{
    return ConvertUtf8(utf8, CodePointTo1252);
}

std::string Utf8ToLatin1(std::string_view utf8)
{
    return ConvertUtf8(utf8, [](char32_t c) -> std::optional<char> {
        if (c <= 0xFF) return static_cast<char>(c);
        return std::nullopt;
    });
}

std::string Latin1ToWindows1252(std::string_view latin1)
{
    std::string out(latin1);
    // Latin-1's 0x80 to 0x9F are control characters, which Windows-1252
    // uses for printable ones: they would change meaning, so they go.
    for (char& c : out)
        if (IsC1Control(static_cast<std::uint8_t>(c))) c = kReplacement;
    return out;
}
