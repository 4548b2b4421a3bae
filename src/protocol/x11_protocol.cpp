// SPDX-License-Identifier: MIT
#include "protocol/x11_protocol.h"

#include <charconv>

namespace x11proto {

namespace {

// Each separator becomes one blank, so the text keeps its length and cannot end its field or line
// early.
std::string WithoutSeparators(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '\t' || c == '\n') c = ' ';
    return out;
}

// N tabs give N + 1 fields and empty ones are kept: "item\t521\t" gives "item", "521" and "". Even
// an empty line gives one field, so ParseMenuBar may read fields[0] unchecked. The views point
// into line's characters and last only as long as they do.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

std::optional<std::uint16_t> ParseId(std::string_view text)
{
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole field must be a decimal number: "12a" stops before the end, "-1" and "" give no
    // number, and "65536" is one past the 16-bit range.
    if (text.empty() || ec != std::errc() || ptr != end || value > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

} // namespace

std::string EncodeMenuBar(const std::vector<Menu>& menus)
{
    std::string out;
    for (const Menu& menu : menus) {
        out += "menu\t" + WithoutSeparators(menu.title) + "\n";
        for (const MenuItem& item : menu.items) {
            if (item.separator)
                out += "separator\n";
            else
                out += "item\t" + std::to_string(item.id) + "\t" + WithoutSeparators(item.text) + "\n";
        }
    }
    return out;
}

std::optional<std::vector<Menu>> ParseMenuBar(std::string_view text)
{
    std::vector<Menu> menus;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        if (newline == std::string_view::npos) return std::nullopt; // every line ends with '\n'
        const std::vector<std::string_view> fields = SplitFields(text.substr(0, newline));
        // This moves only the view's start; the characters stay, so the views in fields remain
        // valid.
        text.remove_prefix(newline + 1);

        if (fields[0] == "menu" && fields.size() == 2) {
            menus.push_back(Menu{std::string(fields[1]), {}});
            continue;
        }
        // The check stands after the menu case and before the two cases that call menus.back(),
        // which needs a menu to exist.
        if (menus.empty()) return std::nullopt; // an item outside any menu
        if (fields[0] == "separator" && fields.size() == 1) {
            menus.back().items.push_back(MenuItem{true, 0, {}});
            continue;
        }
        if (fields[0] == "item" && fields.size() == 3) {
            const std::optional<std::uint16_t> id = ParseId(fields[1]);
            if (!id) return std::nullopt;
            menus.back().items.push_back(MenuItem{false, *id, std::string(fields[2])});
            continue;
        }
        return std::nullopt;
    }
    // An empty text ends here with an empty list, which differs from nullopt, the answer to a
    // broken one.
    return menus;
}

} // namespace x11proto
