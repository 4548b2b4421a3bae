// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QLocale>

#include <string>

#include "app/regional_settings.h"
#include "app/windows1252.h"
#include "core/log_format.h"

namespace {

// Checks how the log's one-byte text and the regional decimal separator pass between Qt and the
// core. Two tests convert Windows-1252 bytes to QString, first chosen characters and then all 256
// values. The other two take the separator from a locale and hand it to the log formatter, whose
// setting is shared by the whole program.
TEST(QStringFromWindows1252, MapsEveryByteLikeTheCodePage)
{
    struct Case {
        // A std::string carries its length, which lets a case hold a zero byte in the middle.
        std::string bytes;
        QString expected;
    };
    const Case cases[] = {
        {"", QString()},
        {"Partie 3/100", QStringLiteral("Partie 3/100")},
        {"D\xE9mineur", QString::fromUtf8("Démineur")},
        {"0,5 \x80", QString::fromUtf8("0,5 €")},
        {"\x85\x91x\x92\x93y\x94", QString::fromUtf8("…‘x’“y”")},
        {"\x8A\x8C\x8E\x9A\x9C\x9E\x9F", QString::fromUtf8("ŠŒŽšœžŸ")},
        {"\x96\x97\x99", QString::fromUtf8("–—™")},
        {"\xA0\xFF", QString::fromUtf8("\u00A0ÿ")},
        // Bytes the code page leaves undefined keep their value.
        {"\x81\x8D\x8F\x90\x9D", QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")},
        // A zero byte inside the text is a character like any other.
        {std::string("a\0b", 3), QString::fromUtf16(u"a\u0000b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(QStringFromWindows1252(c.bytes), c.expected) << c.bytes;
}

TEST(QStringFromWindows1252, EveryByteGivesOneCharacter)
{
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const QString text = QStringFromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    for (int b = 0; b < 256; ++b) {
        // Outside 0x80 to 0x9F the code page agrees with Unicode, so byte 0xE9 gives U+00E9;
        // inside it, 0x80 gives U+20AC.
        if (b < 0x80 || b > 0x9F) {
            EXPECT_EQ(text.at(b).unicode(), b) << b;
        }
    }
}

TEST(DecimalSeparatorOf, FollowsTheLocaleAndStaysOneByte)
{
    struct Case {
        QLocale locale;
        char expected;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), '.'},
        {QLocale(QLocale::French, QLocale::France), ','},
        {QLocale(QLocale::German, QLocale::Germany), ','},
        {QLocale::c(), '.'},
        // Arabic writes U+066B, which Windows-1252 text cannot hold.
        {QLocale(QLocale::Arabic, QLocale::Egypt), '.'},
    };
    for (const Case& c : cases) EXPECT_EQ(DecimalSeparatorOf(c.locale), c.expected) << c.locale.name().toStdString();
}

TEST(ApplyRegionalDecimalSeparator, SetsTheSeparatorOfTheLogFormatter)
{
    // No locale is expected to use '#', so finding it afterwards would show that the call set
    // nothing.
    SetLogDecimalSeparator('#');
    ApplyRegionalDecimalSeparator();
    EXPECT_EQ(LogDecimalSeparator(), DecimalSeparatorOf(QLocale::system()));
    // Leaves a known separator for tests that run later in the same process.
    SetLogDecimalSeparator('.');
}

} // namespace
