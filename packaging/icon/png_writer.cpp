// SPDX-License-Identifier: MIT
#include "png_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// The register is inverted on entry and on exit, so a result passed back in as crc carries the sum
// on over the next bytes; the default 0 starts a new one.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    // Built once, on the first call: entry n is what eight shift steps make of the byte n, so the
    // loop below needs one lookup per byte.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Both sums are reduced at every byte, so they stay below 65521 and b fits the upper half of the
// result. No data gives 1; a single zero byte gives a = 1 and b = 1, so 0x00010001.
std::uint32_t Adler32(const std::vector<std::uint8_t>& data)
{
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The array holds four letters and the terminating zero, which is not written.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data)
{
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the type and the data but not the length, so start is taken once the
    // length is in.
    PutBigEndian(out, Crc32(out.data() + start, out.size() - start));
}

} // namespace

std::vector<std::uint8_t> EncodePng(const PixelBuffer& image, int scale)
{
    const auto width = static_cast<std::uint32_t>(image.width * scale);
    const auto height = static_cast<std::uint32_t>(image.height * scale);

    // The scanlines: filter type 0 (none), then R, G, B of each pixel. The
    // buffer holds 0x00BBGGRR.
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * width));
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        for (std::uint32_t x = 0; x < width; ++x) {
            // Whole-number division repeats the pixels: at scale 4, columns 0 to 3 read pixel 0
            // and columns 4 to 7 read pixel 1.
            const std::uint32_t colour = image.At(static_cast<int>(x) / scale, static_cast<int>(y) / scale);
            raw.push_back(static_cast<std::uint8_t>(colour & 0xFF));
            raw.push_back(static_cast<std::uint8_t>((colour >> 8) & 0xFF));
            raw.push_back(static_cast<std::uint8_t>((colour >> 16) & 0xFF));
        }
    }

    // zlib: header (deflate, 32 KB window, no preset dictionary, check bits
    // right), stored blocks of at most 65535 bytes, the Adler-32 of the data.
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    std::size_t offset = 0;
    // Runs once even with no scanlines, since the stream needs a block marked last. 70000 bytes
    // make a block of 65535 and a last one of 4465.
    do {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - offset);
        const bool last = offset + length == raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<std::uint8_t>(length & 0xFF));
        zlib.push_back(static_cast<std::uint8_t>(length >> 8));
        // The length again with its bits inverted, low byte first: 4465 is 0x1171, so the four
        // bytes are 71 11 8E EE.
        zlib.push_back(static_cast<std::uint8_t>(~length & 0xFF));
        zlib.push_back(static_cast<std::uint8_t>((~length >> 8) & 0xFF));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                    raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    // Taken over the scanlines, without the block headers, and written high byte first, unlike the
    // block lengths.
    PutBigEndian(zlib, Adler32(raw));

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, adaptive filters, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    return png;
}

bool WritePng(const std::string& path, const PixelBuffer& image, int scale)
{
    const std::vector<std::uint8_t> bytes = EncodePng(image, scale);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail only then.
    return std::fclose(file) == 0 && written;
}
