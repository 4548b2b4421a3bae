// SPDX-License-Identifier: MIT
#include "platform/x11/pixel_colour.h"

#include <bit>

// Shifts the masked channel down to bit 0, then cuts or scales it to 0..255.
std::uint32_t ChannelToByte(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long value = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<std::uint32_t>(value >> (bits - 8));
    const unsigned long maximum = (1UL << bits) - 1;
    // Adding half the maximum rounds to nearest: 16 of 31 gives 4095 / 31 = 132, not 131.
    return static_cast<std::uint32_t>((value * 255 + maximum / 2) / maximum);
}
