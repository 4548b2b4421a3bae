// SPDX-License-Identifier: MIT
#include "core/command_line_values.h"

#include <algorithm>

// Settles the cut first, then copies or escapes the kept part byte by byte, and puts the full size
// of a cut argument after the closing quote. Bytes from 0x80 up pass as they stand, except the
// two-byte C1 controls.
std::string QuoteArgument(std::string_view argument)
{
    constexpr std::size_t kMaxQuoted = 80;
    std::size_t length = std::min(argument.size(), kMaxQuoted);
    // Never cut inside a UTF-8 sequence.
    while (length < argument.size() && length > 0 && (static_cast<unsigned char>(argument[length]) & 0xC0) == 0x80)
        --length;
    std::string quoted = "'";
    static const char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(argument[i]);
        // Reads as 0 at the end of the kept part, so a final 0xC2 is never paired with a byte
        // beyond it.
        const auto next = i + 1 < length ? static_cast<unsigned char>(argument[i + 1]) : 0;
        if (c == '\\') {
            quoted += "\\\\";
        } else if (c == '\'') {
            quoted += "\\'";
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            quoted += "\\x";
            quoted += kHex[c >> 4];
            quoted += kHex[c & 0xF];
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // A C1 control character in UTF-8 (such as the one-byte CSI).
            quoted += "\\u00";
            quoted += kHex[next >> 4];
            quoted += kHex[next & 0xF];
            // That byte is already written, so skip it.
            ++i;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    quoted += "'";
    if (length < argument.size()) quoted += "... (" + std::to_string(argument.size()) + " bytes in all)";
    return quoted;
}
