// SPDX-License-Identifier: MIT
// A PNG file from a pixel buffer: 8-bit RGB, no interlace, the image data
// in zlib stored (uncompressed) blocks. Small icons only need that much,
// and it needs no compression library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/pixel_buffer.h"

// The bytes of the PNG file of the buffer, scaled up by a whole factor
// (each pixel becomes a scale x scale block).
std::vector<std::uint8_t> EncodePng(const PixelBuffer& image, int scale = 1);

// Writes EncodePng's bytes to path; false when the file cannot be written.
bool WritePng(const std::string& path, const PixelBuffer& image, int scale = 1);
