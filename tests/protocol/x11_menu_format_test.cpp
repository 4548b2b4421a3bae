// SPDX-License-Identifier: MIT
// The menu bar as winmine.exe publishes it and the desktop reads it.
#include <gtest/gtest.h>

#include <string>

#include "protocol/x11_protocol.h"

namespace {

using x11proto::EncodeMenuBar;
using x11proto::Menu;
using x11proto::MenuItem;
using x11proto::ParseMenuBar;

// Encodes a bar, parses the text and compares the fields. Id 65535 is the largest that fits 16
// bits; 65536 is among the refused texts below. A menu without items must survive the trip too.
TEST(MenuBarFormat, ReadsBackWhatItWrites)
{
    // \xC3\xA9 is "é" in UTF-8. The escape ends at the "m", which is no hexadecimal digit, so the
    // literal needs no splitting.
    const std::vector<Menu> bar{
        Menu{"Game", {MenuItem{false, 510, "New"}, MenuItem{true, 0, ""}, MenuItem{false, 65535, "D\xC3\xA9mineur"}}},
        Menu{"Help", {}},
    };
    const auto parsed = ParseMenuBar(EncodeMenuBar(bar));
    ASSERT_TRUE(parsed.has_value());
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].title, "Game");
    ASSERT_EQ((*parsed)[0].items.size(), 3u);
    EXPECT_EQ((*parsed)[0].items[0].id, 510);
    EXPECT_EQ((*parsed)[0].items[0].text, "New");
    // Only the flag is compared for a separator; its id and text carry nothing.
    EXPECT_TRUE((*parsed)[0].items[1].separator);
    EXPECT_EQ((*parsed)[0].items[2].id, 65535);
    EXPECT_EQ((*parsed)[0].items[2].text, "D\xC3\xA9mineur");
    EXPECT_EQ((*parsed)[1].title, "Help");
    EXPECT_TRUE((*parsed)[1].items.empty());
}

// In the text a tab separates fields and a newline ends a line, so either one inside a title would
// change the structure. Writing turns each into a space, which means such a text does not come
// back exactly as it was given.
TEST(MenuBarFormat, TabsAndNewlinesInTextsCannotBreakTheLines)
{
    const auto parsed = ParseMenuBar(EncodeMenuBar({Menu{"A\tB", {MenuItem{false, 1, "x\ny"}}}}));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ((*parsed)[0].title, "A B");
    EXPECT_EQ((*parsed)[0].items[0].text, "x y");
}

TEST(MenuBarFormat, AnEmptyBarHasNoMenus)
{
    // An empty text is a valid bar with no menus, which callers can tell from the missing value
    // that a malformed text gives.
    const auto parsed = ParseMenuBar("");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_TRUE(parsed->empty());
}

class MalformedMenuBar : public ::testing::TestWithParam<const char*> {};

// One bad line refuses the whole text: the parser gives no value, even when the menu line before
// it was well formed.
TEST_P(MalformedMenuBar, IsRejectedWhole)
{
    EXPECT_FALSE(ParseMenuBar(GetParam()).has_value());
}

// Most texts start with a correct "menu\tGame\n", so that the refusal can only come from the line
// after it. A new case should likewise hold a single error.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedMenuBar,
                         ::testing::Values("item\t1\tNew\n",                 // an item outside any menu
                                           "menu\tGame\nitem\t1\tNew",       // the last line unended
                                           "menu\tGame\nitem\t65536\tNew\n", // an id beyond 16 bits
                                           "menu\tGame\nitem\t-1\tNew\n",    // a negative id
                                           "menu\tGame\nitem\t1x\tNew\n",    // not a number
                                           "menu\tGame\nitem\t\tNew\n",      // no id
                                           "menu\tGame\nitem\t1\n",          // no text field
                                           "menu\tGame\nseparator\tx\n",     // a separator with text
                                           "menu\tGame\nbutton\t1\tNew\n",   // an unknown kind
                                           "menu\n"),                        // a menu without title field
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The texts hold tabs and newlines, which a test name cannot, so the
                             // cases are named by their position: text0, text1 and so on.
                             return "text" + std::to_string(info.index);
                         });

} // namespace
