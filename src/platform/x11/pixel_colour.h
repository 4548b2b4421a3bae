// SPDX-License-Identifier: MIT
// A true-colour pixel's channels as the 8-bit values the game painted.
#pragma once

#include <cstdint>

// The channel that mask selects in pixel, as 8 bits. A channel of 8 bits or
// more holds an 8-bit value in its top bits: a client that shifts its byte
// up (0xFF as 0x3FC on a 30-bit display) and a server that scales it
// (0xFF as 0x3FF) both read back exactly. A narrower channel (a 16-bit
// display) is scaled, to the nearest value.
std::uint32_t ChannelToByte(unsigned long pixel, unsigned long mask);
