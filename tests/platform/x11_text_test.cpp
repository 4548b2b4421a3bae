// Titles as the interactor compares them: UTF-8 and Latin-1 X titles turned
// into Windows-1252 bytes, and UTF-8 titles published as Latin-1.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/x11/windows_1252.h"

namespace {

// Pairs an input with the exact bytes a title converter must return. The table drives
// Utf8ToWindows1252, and two plain tests cover Latin-1 as source and as target. Whatever the
// target cannot hold becomes a question mark, and malformed input does not swallow the valid text
// after it.
struct Conversion {
    const char* what;
    std::string input;
    std::string expected;
};

// A test name from a case's description: letters and digits only.
std::string CaseName(const char* what)
{
    // The cast matters because isalnum is undefined for negative char values. Descriptions must
    // still differ once other characters become underscores, as GoogleTest needs unique names.
    std::string name;
    for (const char* c = what; *c != '\0'; ++c) name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
    return name;
}

class Utf8To1252 : public ::testing::TestWithParam<Conversion> {};

TEST_P(Utf8To1252, ConvertsOrReplaces)
{
    EXPECT_EQ(Utf8ToWindows1252(GetParam().input), GetParam().expected) << GetParam().what;
}

// A sequence cut short counts as one error: E2 82 at the end gives one mark. In E0 80 AF the
// second byte may not follow E0, so each byte is replaced by itself, giving three.
INSTANTIATE_TEST_SUITE_P(
    Titles, Utf8To1252,
    ::testing::Values(
        Conversion{"ascii", "Minesweeper", "Minesweeper"},
        Conversion{"e acute, two bytes", "D\xC3\xA9mineur", "D\xE9mineur"},
        Conversion{"characters Windows-1252 keeps in 0x80-0x9F", "\xE2\x82\xAC\xE2\x80\x99\xC5\xB8", "\x80\x92\x9F"},
        Conversion{"C1 control has no Windows-1252 form", "a\xC2\x85z", "a?z"},
        Conversion{"one ? per character outside the code page", "\xE6\x97\xA5\xE6\x9C\xAC", "??"},
        Conversion{"four-byte character", "x\xF0\x9F\x92\xA3y", "x?y"},
        Conversion{"stray continuation byte", "a\x80z", "a?z"},
        Conversion{"invalid lead bytes", "\xFF\xFE", "??"},
        Conversion{"truncated sequence at the end", "ab\xE2\x82", "ab?"},
        Conversion{"truncated sequence before ascii", "\xC3(", "?("},
        Conversion{"overlong slash", "\xC0\xAF", "??"},
        Conversion{"overlong three-byte form", "\xE0\x80\xAF", "???"},
        Conversion{"surrogate half", "\xED\xA0\x80", "???"},
        Conversion{"above U+10FFFF", "\xF4\x90\x80\x80", "????"},
        Conversion{"empty", "", ""}),
    [](const ::testing::TestParamInfo<Conversion>& info) { return CaseName(info.param.what); });

TEST(Latin1To1252, KeepsPrintableLatin1AndReplacesC1Controls)
{
    EXPECT_EQ(Latin1ToWindows1252("D\xE9mineur"), "D\xE9mineur");
    // 80 and 9F are the ends of the control range and are replaced, though Windows-1252 has
    // characters there; A0 and FF are the ends of the range kept.
    EXPECT_EQ(Latin1ToWindows1252(std::string("\x80\x9F\xA0\xFF", 4)), std::string("??\xA0\xFF", 4));
}

TEST(Utf8ToLatin1, KeepsLatin1CharactersAndReplacesTheRest)
{
    EXPECT_EQ(Utf8ToLatin1("D\xC3\xA9mineur"), "D\xE9mineur");
    EXPECT_EQ(Utf8ToLatin1("\xE2\x82\xAC!"), "?!"); // the euro sign is not Latin-1
    EXPECT_EQ(Utf8ToLatin1("\xC3"), "?");
}

} // namespace
