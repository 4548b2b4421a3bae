// SPDX-License-Identifier: MIT
// Finding windows: the depth-first enumeration, titles in Windows-1252,
// visibility and existence.
#include <gtest/gtest.h> // before any X11 header, whose None and Bool are macros

#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "support/x11_game_test.h"

namespace {

// Checks window enumeration, title reading and existence through X11Desktop against windows made
// over a separate test connection and by game processes. A test passes the address of a Walk
// through the callback's integer parameter; Record or FindGame casts it back, asks the desktop
// about the window it was given and appends a Seen. A callback returns 1 to go on and 0 to stop,
// and the tests expect EnumChildWindows to return false after a stop. The results are then looked
// up by window id, since other windows may be on the display too.
struct Seen {
    WndHandle window;
    std::string title;
    bool visible;
};

// Tests fill this by position in braces, so the order of the fields matters. It lives on the
// test's stack and must outlast the EnumChildWindows call that is given its address.
struct Walk {
    Desktop* desktop;
    std::vector<Seen> seen;
    // Destroyed (through the test's own connection) when the walk meets it.
    TestDisplay* display = nullptr;
    // None is no window's id, so with the default Record never reaches the null display. Set both
    // fields or neither.
    Window destroyOnSight = None;
};

WinBool Record(WndHandle window, std::intptr_t param)
{
    auto& walk = *reinterpret_cast<Walk*>(param);
    std::array<char, 256> title{};
    // The count includes the closing zero: 255 leaves room for at most 254 bytes of title.
    walk.desktop->GetWindowTextA(window, title.data(), 255);
    // Title and visibility are taken before the window may be destroyed below, so a doomed window
    // is still recorded as it was when met.
    walk.seen.push_back(Seen{window, title.data(), walk.desktop->IsWindowVisible(window) != 0});
    if (window == walk.destroyOnSight) walk.display->Destroy(walk.destroyOnSight);
    return 1;
}

// The interactor's rule: the first visible window titled exactly
// "Minesweeper" or "Démineur" (Windows-1252) ends the search.
WinBool FindGame(WndHandle window, std::intptr_t param)
{
    auto& walk = *reinterpret_cast<Walk*>(param);
    std::array<char, 256> title{};
    walk.desktop->GetWindowTextA(window, title.data(), 255);
    // Returning 1 passes over the window and lets the search go on, even when a hidden window has
    // the right title.
    if (!walk.desktop->IsWindowVisible(window)) return 1;
    const std::string text = title.data();
    if (text != "Minesweeper" && text != "D\xE9mineur") return 1;
    walk.seen.push_back(Seen{window, text, true});
    return 0;
}

const Seen* Find(const std::vector<Seen>& seen, WndHandle window)
{
    const auto found = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.window == window; });
    // The pointer points into the vector, so it holds only until the vector grows or goes away;
    // null means the walk did not meet the window.
    return found == seen.end() ? nullptr : &*found;
}

class X11Enumeration : public ::testing::Test {
protected:
    TestDisplay display_;
    // Opened after display_ and closed before it, as members are built in order and destroyed in
    // reverse. Each test first asserts that it is not null.
    std::unique_ptr<X11Desktop> desktop_ = OpenTestDesktop();
};

TEST_F(X11Enumeration, FindsAVisibleGameUnderEachTitleAndPassesOverAHiddenOne)
{
    ASSERT_TRUE(desktop_);
    const Window hidden = display_.CreateWindow(display_.root(), 0, 0, 50, 50, "Minesweeper", false);
    GameProcess english({"--title", "Minesweeper"});
    // Given in UTF-8, where the accented letter is the two bytes C3 A9; the desktop is expected to
    // return it as the single byte E9.
    GameProcess french({"--title", "D\xC3\xA9mineur"});
    const Window englishWindow = english.WaitForWindow(display_.get());
    const Window frenchWindow = french.WaitForWindow(display_.get());
    ASSERT_NE(englishWindow, None);
    ASSERT_NE(frenchWindow, None);

    Walk walk{desktop_.get(), {}};
    EXPECT_TRUE(
        desktop_->EnumChildWindows(desktop_->GetDesktopWindow(), Record, reinterpret_cast<std::intptr_t>(&walk)));
    const Seen* en = Find(walk.seen, englishWindow);
    const Seen* fr = Find(walk.seen, frenchWindow);
    const Seen* hid = Find(walk.seen, hidden);
    // Fatal on purpose: the checks below dereference all three pointers.
    ASSERT_TRUE(en && fr && hid);
    EXPECT_EQ(en->title, "Minesweeper");
    EXPECT_EQ(fr->title, "D\xE9mineur");
    EXPECT_EQ(hid->title, "Minesweeper");
    EXPECT_TRUE(en->visible);
    EXPECT_TRUE(fr->visible);
    EXPECT_FALSE(hid->visible);

    // The start window is 0 here and the root above; both are expected to cover the top-level
    // windows.
    Walk search{desktop_.get(), {}};
    EXPECT_FALSE(desktop_->EnumChildWindows(0, FindGame, reinterpret_cast<std::intptr_t>(&search)));
    ASSERT_EQ(search.seen.size(), 1u);
    // Either game will do, because two separate processes may show their windows in either order.
    EXPECT_TRUE(search.seen[0].window == englishWindow || search.seen[0].window == frenchWindow);
    display_.Destroy(hidden);
}

TEST_F(X11Enumeration, VisitsChildWindowsRightAfterTheirParent)
{
    ASSERT_TRUE(desktop_);
    const Window host = display_.CreateWindow(display_.root(), 0, 0, 200, 100, "Host program", true);
    const Window child = display_.CreateWindow(host, 10, 10, 50, 50, "Minesweeper", true);
    const Window grandchild = display_.CreateWindow(child, 5, 5, 10, 10, "Inner", true);

    Walk walk{desktop_.get(), {}};
    desktop_->EnumChildWindows(0, Record, reinterpret_cast<std::intptr_t>(&walk));
    // Gives the index in visiting order, or seen.size() for a window that was not met.
    const auto position = [&](Window w) {
        return std::find_if(walk.seen.begin(), walk.seen.end(), [&](const Seen& s) { return s.window == w; }) -
               walk.seen.begin();
    };
    ASSERT_LT(position(grandchild), static_cast<std::ptrdiff_t>(walk.seen.size()));
    // Depth first with nothing in between: a host at index 7 puts the child at 8 and the
    // grandchild at 9.
    EXPECT_EQ(position(child), position(host) + 1);
    EXPECT_EQ(position(grandchild), position(host) + 2);
    EXPECT_EQ(walk.seen[static_cast<std::size_t>(position(child))].title, "Minesweeper");
    EXPECT_TRUE(walk.seen[static_cast<std::size_t>(position(child))].visible);

    // Enumerating below a window covers its descendants only.
    Walk below{desktop_.get(), {}};
    desktop_->EnumChildWindows(host, Record, reinterpret_cast<std::intptr_t>(&below));
    ASSERT_EQ(below.seen.size(), 2u);
    EXPECT_EQ(below.seen[0].window, child);
    EXPECT_EQ(below.seen[1].window, grandchild);
    // Destroying a window in X destroys its descendants too, so the child and grandchild need no
    // call of their own.
    display_.Destroy(host);
}

TEST_F(X11Enumeration, AWindowThatVanishesDuringTheWalkIsSkipped)
{
    ASSERT_TRUE(desktop_);
    // Stacked below "doomed", so the walk meets it after the vanishing.
    const Window other = display_.CreateWindow(display_.root(), 0, 0, 10, 10, "Other", false);
    const Window doomed = display_.CreateWindow(display_.root(), 0, 0, 100, 100, "Doomed", true);
    const Window inside = display_.CreateWindow(doomed, 0, 0, 10, 10, "Inside", true);

    Walk walk{desktop_.get(), {}, &display_, doomed};
    // The vanished window must not end the walk early: Record always returns 1, so the result has
    // to be true.
    EXPECT_TRUE(desktop_->EnumChildWindows(0, Record, reinterpret_cast<std::intptr_t>(&walk)));
    EXPECT_NE(Find(walk.seen, doomed), nullptr);
    EXPECT_EQ(Find(walk.seen, inside), nullptr); // its children went with it
    EXPECT_NE(Find(walk.seen, other), nullptr);
    EXPECT_FALSE(desktop_->IsWindow(doomed));
    EXPECT_FALSE(desktop_->IsWindowVisible(doomed));
    // Filled beforehand so that the empty string checked below shows that the failed read still
    // wrote a closing zero.
    char title[16] = "unchanged";
    EXPECT_EQ(desktop_->GetWindowTextA(doomed, title, sizeof title), 0);
    EXPECT_STREQ(title, "");
    display_.Destroy(other);
}

// A test name from a case's description: letters and digits only.
std::string CaseName(const char* what)
{
    std::string name;
    // "UTF-8 name" becomes "UTF_8_name". The cast matters because isalnum is undefined for
    // negative char values. Descriptions must still differ after this, as GoogleTest needs unique
    // names.
    for (const char* c = what; *c != '\0'; ++c) name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
    return name;
}

// The property and type are atom names, and bytes is the raw value stored under them. A
// std::string can hold a zero in the middle, which one case needs.
struct TitleCase {
    const char* what;
    const char* property;
    const char* type;
    std::string bytes;
    std::string expected;
};

// Adds only the parameter interface, since X11Enumeration already derives from Test and a second
// Test base would be ambiguous.
class X11Titles : public X11Enumeration, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(X11Titles, AreReadAsWindows1252)
{
    ASSERT_TRUE(desktop_);
    const TitleCase& title = GetParam();
    const Window window = display_.CreateWindow(display_.root(), 0, 0, 10, 10, "", false);
    display_.SetProperty(window, title.property, title.type, title.bytes);
    char buffer[256];
    // The result is the length after conversion, without the zero: the nine UTF-8 bytes of the
    // French title give 8.
    EXPECT_EQ(desktop_->GetWindowTextA(window, buffer, 255), static_cast<int>(title.expected.size())) << title.what;
    EXPECT_EQ(std::string(buffer), title.expected) << title.what;
    display_.Destroy(window);
}

INSTANTIATE_TEST_SUITE_P(
    Properties, X11Titles,
    ::testing::Values(
        TitleCase{"UTF-8 name", "_NET_WM_NAME", "UTF8_STRING", "D\xC3\xA9mineur", "D\xE9mineur"},
        TitleCase{"UTF-8 outside the code page", "_NET_WM_NAME", "UTF8_STRING", "\xE2\x82\xAC \xE6\x97\xA5", "\x80 ?"},
        TitleCase{"invalid UTF-8", "_NET_WM_NAME", "UTF8_STRING", "Mine\xFF\xC3", "Mine??"},
        TitleCase{"Latin-1 WM_NAME", "WM_NAME", "STRING", "D\xE9mineur", "D\xE9mineur"},
        TitleCase{"Latin-1 control character", "WM_NAME", "STRING", "a\x85z", "a?z"},
        TitleCase{"UTF-8 WM_NAME", "WM_NAME", "UTF8_STRING", "D\xC3\xA9mineur", "D\xE9mineur"},
        TitleCase{"a title ends at its first zero", "WM_NAME", "STRING", std::string("Mine\0sweeper", 12), "Mine"},
        TitleCase{"no title", "OTHER_PROPERTY", "STRING", "Minesweeper", ""}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return CaseName(info.param.what); });

TEST_F(X11Enumeration, TheUtf8NameWinsOverWmNameAndTitlesAreCutToTheBuffer)
{
    ASSERT_TRUE(desktop_);
    const Window window = display_.CreateWindow(display_.root(), 0, 0, 10, 10, "Minesweeper", false);
    // Replaces WM_NAME alone, so reading "Minesweeper" below shows that this property did not
    // decide the title.
    display_.SetProperty(window, "WM_NAME", "STRING", "Other");
    char buffer[16];
    EXPECT_EQ(desktop_->GetWindowTextA(window, buffer, sizeof buffer), 11);
    EXPECT_STREQ(buffer, "Minesweeper");
    // A count of 5 leaves four bytes for text and one for the zero, and the result is the cut
    // length, not the full 11.
    EXPECT_EQ(desktop_->GetWindowTextA(window, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Mine");
    EXPECT_EQ(desktop_->GetWindowTextA(window, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
    // The call before left a zero here; a different byte is needed to notice a write when the
    // count is 0.
    buffer[0] = 'x';
    EXPECT_EQ(desktop_->GetWindowTextA(window, buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'x'); // no room even for the zero
    display_.Destroy(window);
}

TEST_F(X11Enumeration, TheDesktopWindowIsTheRoot)
{
    ASSERT_TRUE(desktop_);
    EXPECT_EQ(desktop_->GetDesktopWindow(), display_.root());
    EXPECT_TRUE(desktop_->IsWindow(display_.root()));
    // Although 0 is accepted as the start of an enumeration, it does not count as an existing
    // window.
    EXPECT_FALSE(desktop_->IsWindow(0));
}

} // namespace
