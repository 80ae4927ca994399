// Byte-exact encoders for the art files: CRC-32, Adler-32, a small deflate
// compressor (LZ77 with fixed Huffman codes), PNG and BMP writers.
// Everything is plain integer arithmetic, so the output is the same on any
// machine and with any compiler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace artgen {

using Bytes = std::vector<uint8_t>;

uint32_t crc32(const uint8_t *data, size_t length, uint32_t crc = 0);
uint32_t adler32(const uint8_t *data, size_t length);

// Raw deflate stream (RFC 1951) of the data, and the zlib wrapping (RFC 1950).
Bytes deflate(const Bytes &data);
Bytes zlibCompress(const Bytes &data);

// PNG files with IHDR, IDAT and IEND (and PLTE, tRNS): colour type 6 (RGBA, 8 bits) or
// colour type 2 (RGB, 8 bits, the alpha channel dropped); not interlaced.
Bytes encodePngRgba(const Image &image);
Bytes encodePngRgb(const Image &image);
// Colour type 3 (a palette of at most 256 colours in the order met, 8-bit
// indices, tRNS when a colour is translucent): the same pixels as the RGBA
// file, a quarter of the bytes before compression. An image of more colours
// is written as RGBA.
Bytes encodePngIndexed(const Image &image);

// 24-bit uncompressed BMP with a 40-byte BITMAPINFOHEADER, rows bottom-up and
// padded to four bytes.
Bytes encodeBmp24(const Image &image);

bool writeFile(const std::string &path, const Bytes &bytes);

} // namespace artgen
