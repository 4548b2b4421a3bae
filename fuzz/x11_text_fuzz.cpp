// SPDX-License-Identifier: MIT
// Bytes that other X clients write and the player reads: the menu bar
// property (_DEMINEUR_MENU, which any client can rewrite) and window titles
// (UTF8_STRING, STRING). For any bytes:
// - ParseMenuBar never crashes; a menu bar it accepts encodes and parses
//   back to itself, ids within 16 bits, separators without id or text;
// - the title conversions never crash, never put one of the C1 control
//   bytes Windows-1252 leaves undefined into a title, keep a Latin-1 title's
//   length, and what they give survives a round trip through UTF-8.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/windows_1252.h"
#include "fuzz_check.h"
#include "protocol/x11_protocol.h"

namespace {

bool SameMenus(const std::vector<x11proto::Menu>& a, const std::vector<x11proto::Menu>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t m = 0; m < a.size(); ++m) {
        if (a[m].title != b[m].title || a[m].items.size() != b[m].items.size()) return false;
        for (std::size_t i = 0; i < a[m].items.size(); ++i) {
            const x11proto::MenuItem& x = a[m].items[i];
            const x11proto::MenuItem& y = b[m].items[i];
            if (x.separator != y.separator || x.id != y.id || x.text != y.text) return false;
        }
    }
    return true;
}

bool HasUndefinedControl(const std::string& title)
{
    for (const char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D) return true;
    }
    return false;
}

void CheckMenuBar(std::string_view text)
{
    const std::optional<std::vector<x11proto::Menu>> menus = x11proto::ParseMenuBar(text);
    if (!menus) return;
    for (const x11proto::Menu& menu : *menus)
        for (const x11proto::MenuItem& item : menu.items)
            Require(!item.separator || (item.id == 0 && item.text.empty()), "a separator has no id and no text");
    const std::optional<std::vector<x11proto::Menu>> again = x11proto::ParseMenuBar(x11proto::EncodeMenuBar(*menus));
    Require(again.has_value(), "an accepted menu bar encodes to one that parses");
    Require(again && SameMenus(*menus, *again), "an accepted menu bar survives encoding and parsing");
}

void CheckTitle(std::string_view bytes)
{
    const std::string fromUtf8 = Utf8ToWindows1252(bytes);
    Require(!HasUndefinedControl(fromUtf8), "a UTF-8 title gets no undefined control byte");
    Require(fromUtf8.size() <= bytes.size(), "a UTF-8 title does not grow in Windows-1252");
    Require(Utf8ToWindows1252(Windows1252ToUtf8(fromUtf8)) == fromUtf8, "a converted title survives UTF-8");

    const std::string fromLatin1 = Latin1ToWindows1252(bytes);
    Require(!HasUndefinedControl(fromLatin1), "a Latin-1 title gets no undefined control byte");
    Require(fromLatin1.size() == bytes.size(), "a Latin-1 title keeps one byte per character");
    Require(Utf8ToWindows1252(Windows1252ToUtf8(fromLatin1)) == fromLatin1, "a converted title survives UTF-8");

    const std::string latin1 = Utf8ToLatin1(bytes);
    Require(latin1.size() <= bytes.size(), "a UTF-8 title does not grow in Latin-1");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckMenuBar(bytes);
    CheckTitle(bytes);
    return 0;
}
