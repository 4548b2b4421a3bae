// SPDX-License-Identifier: MIT
// Reading one colour channel of a true-colour pixel back as the byte the
// game painted, on displays of 16, 24 and 30 bits.
#include <gtest/gtest.h>

#include "platform/x11/pixel_colour.h"

namespace {

struct ChannelCase {
    const char* display;
    unsigned long mask;
};

class ChannelBytes : public testing::TestWithParam<ChannelCase> {};

// Every byte stored as the game stores it (shifted into the channel's top
// bits) and as a server scales it (proportionally, rounded) reads back as
// itself on channels of 8 bits or more.
TEST_P(ChannelBytes, EveryByteReadsBackExactly)
{
    const unsigned long mask = GetParam().mask;
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0) ++shift;
    int bits = 0;
    while (((mask >> (shift + bits)) & 1UL) != 0) ++bits;
    const unsigned long maximum = (1UL << bits) - 1;
    for (unsigned long byte = 0; byte <= 255; ++byte) {
        const unsigned long shifted = (byte << (bits - 8)) << shift;
        const unsigned long scaled = ((byte * maximum + 127) / 255) << shift;
        // Other channels' bits around it change nothing.
        const unsigned long others = ~mask & 0x3FFFFFFFUL;
        EXPECT_EQ(ChannelToByte(shifted | others, mask), byte) << GetParam().display << " shifted " << byte;
        EXPECT_EQ(ChannelToByte(scaled, mask), byte) << GetParam().display << " scaled " << byte;
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, ChannelBytes,
                         testing::Values(ChannelCase{"24-bit red", 0x0000FFUL}, ChannelCase{"24-bit blue", 0xFF0000UL},
                                         ChannelCase{"30-bit red", 0x3FF00000UL},
                                         ChannelCase{"30-bit green", 0x000FFC00UL},
                                         ChannelCase{"30-bit blue", 0x000003FFUL}));

// A channel narrower than 8 bits (a 16-bit display) is scaled to the
// nearest byte: its ends are 0 and 255.
TEST(ChannelBytes, NarrowChannelsScaleToTheNearestByte)
{
    EXPECT_EQ(ChannelToByte(0xF800UL, 0xF800UL), 255u); // 5-bit red, full
    EXPECT_EQ(ChannelToByte(0x07E0UL, 0x07E0UL), 255u); // 6-bit green, full
    EXPECT_EQ(ChannelToByte(0x0000UL, 0xF800UL), 0u);
    EXPECT_EQ(ChannelToByte(0x0400UL, 0x07E0UL), 130u); // 32 of 63
    EXPECT_EQ(ChannelToByte(0x1234UL, 0UL), 0u);        // no such channel
}

} // namespace
