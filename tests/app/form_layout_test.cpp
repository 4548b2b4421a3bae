// SPDX-License-Identifier: MIT
// The window's layout data that both fronts build from: the table is
// well-formed, docking follows the client area, Tab visits the controls in
// their order, the number field settles typed text, radio items share
// their group.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/form_layout.h"

namespace {

// Checks the description of the window's controls and the functions that work from it, without
// creating a widget. The first three tests go through the control entries: their names and
// parents, the places PlaceOf gives them for a client area, and the order FocusChain lists them
// in. The last two pass plain text and sizes to SettledSpinValue and RadioItemPlace. The tests
// share no state, so they can run in any order.
TEST(FormLayoutTest, NamesAreUniqueAndEveryParentComesBeforeItsControls)
{
    // The window's own name is in the set from the start, so controls placed directly on the
    // window find their parent too.
    std::set<std::string> seen = {FormWindow().name};
    ASSERT_EQ(FormControls().size(), 21u);
    for (const ControlLayout& c : FormControls()) {
        EXPECT_TRUE(seen.count(c.parent)) << c.name << " comes before its parent " << c.parent;
        EXPECT_TRUE(seen.insert(c.name).second) << c.name << " twice";
        // Compares addresses: FindControl must return the table's own entry, not an equal copy.
        EXPECT_EQ(FindControl(c.name), &c);
        if (c.parent != std::string(FormWindow().name)) {
            const ControlLayout* parent = FindControl(c.parent);
            ASSERT_NE(parent, nullptr);
            EXPECT_EQ(parent->kind, ControlKind::GroupBox) << c.name;
        }
    }
    EXPECT_EQ(FindControl("Form2"), nullptr);
}

TEST(FormLayoutTest, GroupBoxesFollowTheEdgesOfAnyClientArea)
{
    struct Case {
        int width, height;
        Rect configuration, action, scores;
    };
    // Only the scores box follows the bottom edge: at a height of 700 its top is 700 - 168 = 532.
    // The action box starts at 161, where the configuration box ends, and every box takes the full
    // width.
    const Case cases[] = {
        {409, 509, {0, 0, 409, 161}, {0, 161, 409, 112}, {0, 341, 409, 168}},
        {600, 700, {0, 0, 600, 161}, {0, 161, 600, 112}, {0, 532, 600, 168}},
        {300, 620, {0, 0, 300, 161}, {0, 161, 300, 112}, {0, 452, 300, 168}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(PlaceOf(*FindControl("GroupBox1"), c.width, c.height), c.configuration);
        EXPECT_EQ(PlaceOf(*FindControl("GroupBox3"), c.width, c.height), c.action);
        EXPECT_EQ(PlaceOf(*FindControl("GroupBox2"), c.width, c.height), c.scores);
        // Bevel1 and Label6 are not docked, so one expected place serves all three client areas.
        EXPECT_EQ(PlaceOf(*FindControl("Bevel1"), c.width, c.height), (Rect{24, 326, 361, 3}));
        EXPECT_EQ(PlaceOf(*FindControl("Label6"), c.width, c.height), (Rect{40, 284, kAutoSize, kAutoSize}));
    }
}

TEST(FormLayoutTest, TabVisitsGroupBoxByGroupBoxInTheirOrder)
{
    std::vector<std::string> names;
    for (const ControlLayout* c : FocusChain()) names.emplace_back(c->name);
    const std::vector<std::string> expected = {"RadioGroup1", "Edit1",   "CheckBox1", "RGNiveau", "SpinEdit1",
                                               "CheckBox2",   "Button2", "log",       "Button1"};
    EXPECT_EQ(names, expected);
}

TEST(FormLayoutTest, SpinTextSettlesToTheRangeOrToTheMinimum)
{
    struct Case {
        const char* text;
        int settled;
    };
    // A number out of range goes to the nearer limit, so 2000 gives 1000, but text that is not
    // wholly a number gives the minimum: "12x" is 1, not 12. The twenty-digit number also settles
    // to 1, not to 1000.
    const Case cases[] = {
        {"2000", 1000}, {"1000", 1000}, {"0", 1},   {"-5", 1},    {"250", 250}, {" 42 ", 42},
        {"+7", 7},      {"abc", 1},     {"", 1},    {"12x", 1},   {"1.5", 1},   {"99999999999999999999", 1},
        {"--5", 1},     {"+", 1},       {"- 5", 1}, {"1 000", 1}, {"\t9", 9},
    };
    for (const Case& c : cases) EXPECT_EQ(SettledSpinValue(c.text, 1, 1000), c.settled) << '"' << c.text << '"';
}

TEST(FormLayoutTest, RadioItemsShareTheRowsBelowTheCaptionInOrder)
{
    // Of the 73 pixels, 15 above and 4 below are kept free, which leaves 54: rows of 27 for two
    // items and of 18 for three, both enough for an item 17 high.
    for (const int count : {2, 3}) {
        int previousBottom = 0;
        for (int i = 0; i < count; ++i) {
            const Rect r = RadioItemPlace(185, 73, 13, 17, count, i);
            SCOPED_TRACE(testing::Message() << count << " items, item " << i);
            EXPECT_EQ(r.left, 8);
            EXPECT_EQ(r.width, 185 - 12);
            // The first item must clear the caption's 15 pixels, and each later one the bottom of
            // the item before it.
            EXPECT_GE(r.top, std::max(previousBottom, 15));
            EXPECT_LE(r.top + r.height, 73 - 4);
            EXPECT_GT(r.height, 0);
            EXPECT_LE(r.height, 17);
            previousBottom = r.top + r.height;
        }
    }
    // Rows too low for the item: it takes the row's height.
    EXPECT_EQ(RadioItemPlace(100, 40, 13, 17, 3, 0).height, (40 - 15 - 4) / 3);
}

} // namespace
