#include "core/windows_1252.h"

#include <gtest/gtest.h>

TEST(Windows1252ToUtf8, ConvertsEveryRange)
{
    EXPECT_EQ(Windows1252ToUtf8("Minesweeper"), "Minesweeper");
    EXPECT_EQ(Windows1252ToUtf8("D\xE9mineur"), "Démineur");
    EXPECT_EQ(Windows1252ToUtf8("\x80\x9F\xFF"), "€Ÿÿ");
    EXPECT_EQ(Windows1252ToUtf8("\x81"), "\xC2\x81"); // undefined byte kept as its C1 control
    EXPECT_EQ(Windows1252ToUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}
