// SPDX-License-Identifier: MIT
// The Windows-1252 code page both ways: log lines to UTF-8, and titles
// given as UTF-8 or Latin-1 to the bytes the interactor compares, or
// published as Latin-1.
#include "core/windows_1252.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

TEST(Windows1252ToUtf8, ConvertsEveryRange)
{
    EXPECT_EQ(Windows1252ToUtf8("Minesweeper"), "Minesweeper");
    EXPECT_EQ(Windows1252ToUtf8("D\xE9mineur"), "Démineur");
    EXPECT_EQ(Windows1252ToUtf8("\x80\x9F\xFF"), "€Ÿÿ");
    EXPECT_EQ(Windows1252ToUtf8("\x81"), "\xC2\x81"); // undefined byte kept as its C1 control
    EXPECT_EQ(Windows1252ToUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

struct Conversion {
    const char* what;
    std::string input;
    std::string expected;
};

// A test name from a case's description: letters and digits only.
std::string CaseName(const char* what)
{
    std::string name;
    for (const char* c = what; *c != '\0'; ++c) name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
    return name;
}

class Utf8To1252 : public ::testing::TestWithParam<Conversion> {};

TEST_P(Utf8To1252, ConvertsOrReplaces)
{
    EXPECT_EQ(Utf8ToWindows1252(GetParam().input), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Titles, Utf8To1252,
    ::testing::Values(
        Conversion{"ascii", "Minesweeper", "Minesweeper"},
        Conversion{"e acute, two bytes", "D\xC3\xA9mineur", "D\xE9mineur"},
        Conversion{"characters Windows-1252 keeps in 0x80-0x9F", "\xE2\x82\xAC\xE2\x80\x99\xC5\xB8", "\x80\x92\x9F"},
        Conversion{"C1 control has no Windows-1252 form", "a\xC2\x85z", "a?z"},
        Conversion{"C1 control of an undefined byte", "a\xC2\x81z\xC2\x9D", "a?z?"},
        Conversion{"one ? per character outside the code page", "\xE6\x97\xA5\xE6\x9C\xAC", "??"},
        Conversion{"four-byte character", "x\xF0\x9F\x92\xA3y", "x?y"},
        Conversion{"stray continuation byte", "a\x80z", "a?z"}, Conversion{"invalid lead bytes", "\xFF\xFE", "??"},
        Conversion{"truncated sequence at the end", "ab\xE2\x82", "ab?"},
        Conversion{"truncated sequence before ascii", "\xC3(", "?("}, Conversion{"overlong slash", "\xC0\xAF", "??"},
        Conversion{"overlong three-byte form", "\xE0\x80\xAF", "???"},
        Conversion{"surrogate half", "\xED\xA0\x80", "???"}, Conversion{"above U+10FFFF", "\xF4\x90\x80\x80", "????"},
        Conversion{"empty", "", ""}),
    [](const ::testing::TestParamInfo<Conversion>& info) { return CaseName(info.param.what); });

// Both directions read the one table: every byte the code page defines
// comes back as itself, the undefined ones as '?'.
TEST(Utf8To1252, ReversesWindows1252ToUtf8ForEveryDefinedByte)
{
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(byte)), undefined ? "?" : byte) << "byte " << b;
    }
}

TEST(Latin1To1252, KeepsPrintableLatin1AndReplacesC1Controls)
{
    EXPECT_EQ(Latin1ToWindows1252("D\xE9mineur"), "D\xE9mineur");
    EXPECT_EQ(Latin1ToWindows1252(std::string("\x80\x9F\xA0\xFF", 4)), std::string("??\xA0\xFF", 4));
}

TEST(Utf8ToLatin1, KeepsLatin1CharactersAndReplacesTheRest)
{
    EXPECT_EQ(Utf8ToLatin1("D\xC3\xA9mineur"), "D\xE9mineur");
    EXPECT_EQ(Utf8ToLatin1("\xE2\x82\xAC!"), "?!"); // the euro sign is not Latin-1
    EXPECT_EQ(Utf8ToLatin1("\xC3"), "?");
}

} // namespace
