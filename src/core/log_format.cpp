// SPDX-License-Identifier: MIT
#include "core/log_format.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// Fills log templates from typed arguments. FormatLine walks the template once and gives each
// known directive the next argument; LogArg's conversions turn whatever kind was passed into the
// kind the directive asks for, and RealToText writes the reals. The separator is the one shared
// state: the shorter FormatLine reads it once per call, so a change made meanwhile cannot leave
// two separators in one line.
std::atomic<char> g_decimalSeparator{'.'};

std::string RealToText(double value, char conversion, int precision, char separator)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    char buffer[512];
    std::to_chars_result result{};
    if (conversion == 'g')
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    // The buffer holds any double with up to 201 decimals (sign, 309 digits, point); a longer
    // result, such as 1.0 with "%.600f", comes out as "?".
    if (result.ec != std::errc()) return "?";
    std::string text(buffer, result.ptr);
    for (char& c : text)
        if (c == '.') c = separator;
    return text;
}

// Counts bytes, not characters, and never shortens a text that is already wider.
void PadLeft(std::string& text, int width)
{
    if (width > 0 && static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
}

} // namespace

// Reals lose their fraction towards zero, so "%d" prints -2.7 as -2; a text counts as 0.
std::int64_t LogArg::asSigned() const
{
    switch (kind_) {
    case Kind::Signed: return signed_;
    case Kind::Unsigned: return static_cast<std::int64_t>(unsigned_);
    case Kind::Real: return static_cast<std::int64_t>(real_);
    case Kind::Text: return 0;
    }
    return 0;
}

// A signed -1 comes out as 4294967295.
std::uint64_t LogArg::asUnsigned() const
{
    switch (kind_) {
    case Kind::Signed:
        // A negative value given to an unsigned directive prints as its
        // 32-bit two's complement: the counters of the log lines are 32-bit
        // values, and a wrapped one must read as the number it became.
        return signed_ < 0 ? static_cast<std::uint32_t>(signed_) : static_cast<std::uint64_t>(signed_);
    case Kind::Unsigned: return unsigned_;
    case Kind::Real: return static_cast<std::uint64_t>(real_);
    case Kind::Text: return 0;
    }
    return 0;
}

// Integers beyond 2^53 may be rounded here, as a double cannot hold them all.
double LogArg::asReal() const
{
    switch (kind_) {
    case Kind::Signed: return static_cast<double>(signed_);
    case Kind::Unsigned: return static_cast<double>(unsigned_);
    case Kind::Real: return real_;
    case Kind::Text: return 0.0;
    }
    return 0.0;
}

std::string LogArg::asText() const
{
    switch (kind_) {
    case Kind::Signed: return std::to_string(signed_);
    case Kind::Unsigned: return std::to_string(unsigned_);
    // The point is fixed here: "%s" prints 0.5 as "0.5" even when the line's separator is a comma.
    case Kind::Real: return RealToText(real_, 'g', 15, '.');
    case Kind::Text: return text_;
    }
    return {};
}

std::string FormatLine(char decimalSeparator, std::string_view templ, std::initializer_list<LogArg> args)
{
    std::string out;
    auto next = args.begin();
    std::size_t i = 0;
    while (i < templ.size()) {
        char c = templ[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        // Keeps the place of the '%', so that a directive that cannot be used is copied whole.
        std::size_t start = i++;
        if (i < templ.size() && templ[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        int width = 0;
        // The bound keeps width from overflowing: "%12345d" stops at 1234, takes '5' as the
        // conversion and is copied as text.
        while (i < templ.size() && templ[i] >= '0' && templ[i] <= '9' && width < 1000)
            width = width * 10 + (templ[i++] - '0');
        // -1 means that no precision was given; "%.f" gives 0, and so no decimals.
        int precision = -1;
        if (i < templ.size() && templ[i] == '.') {
            ++i;
            precision = 0;
            while (i < templ.size() && templ[i] >= '0' && templ[i] <= '9' && precision < 100)
                precision = precision * 10 + (templ[i++] - '0');
        }
        // The template ended inside a directive, as in "50%": the rest is copied as it stands.
        if (i >= templ.size()) {
            out.append(templ.substr(start));
            break;
        }
        char conversion = templ[i++];
        std::string piece;
        bool known = true;
        const bool haveArg = next != args.end();
        switch (conversion) {
        case 'u':
            if (haveArg) piece = std::to_string(next->asUnsigned());
            break;
        case 'd':
            if (haveArg) piece = std::to_string(next->asSigned());
            break;
        case 's':
            if (haveArg) piece = next->asText();
            break;
        case 'f':
            if (haveArg) piece = RealToText(next->asReal(), 'f', precision < 0 ? 2 : precision, decimalSeparator);
            break;
        case 'g':
            if (haveArg)
                piece = RealToText(next->asReal(), 'g', precision < 0 ? 15 : (precision == 0 ? 1 : precision),
                                   decimalSeparator);
            break;
        default: known = false; break;
        }
        // An unknown directive uses up no argument: "%x %u" with 7 gives "%x 7".
        if (!known) {
            out.append(templ.substr(start, i - start));
            continue;
        }
        if (haveArg) ++next;
        // An empty piece is padded too, so "%3u" without an argument writes three spaces.
        PadLeft(piece, width);
        out += piece;
    }
    return out;
}

std::string FormatLine(std::string_view templ, std::initializer_list<LogArg> args)
{
    return FormatLine(LogDecimalSeparator(), templ, args);
}

char LogDecimalSeparator()
{
    // Relaxed order is enough, since no other data is published along with this one character.
    return g_decimalSeparator.load(std::memory_order_relaxed);
}

void SetLogDecimalSeparator(char separator)
{
    g_decimalSeparator.store(separator, std::memory_order_relaxed);
}
