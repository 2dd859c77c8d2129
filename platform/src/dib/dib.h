// Reading device-independent bitmaps from untrusted bytes: a bitmap resource (the
// info header first) or a BMP file (a 14-byte file header first). Every read stays
// inside the given bytes; malformed or unsupported input is refused, never trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded bitmap in its stored depth, rows top-down.
struct Dib {
    int width = 0;
    int height = 0;
    int bitCount = 0;                  // 1, 4, 8, 24 or 32
    std::vector<std::uint32_t> colors; // colour table as 0x00RRGGBB, 2^bitCount entries
                                       // for depths up to 8 (missing entries black), else empty
    int stride = 0;                    // bytes per row: width * bitCount / 8 rounded up to 4
    std::vector<std::uint8_t> bits;    // height * stride bytes, row 0 the top row
};

// Uncompressed (BI_RGB) 1-, 4-, 8-, 24- and 32-bit bitmaps, bottom-up or top-down,
// info header of 40 bytes or more. False for anything else or anything truncated.
bool DibFromResource(const std::uint8_t *bytes, std::size_t size, Dib *dib);
bool DibFromFile(const std::uint8_t *bytes, std::size_t size, Dib *dib);

// Nearest-neighbour scaling to width x height (both at least 1), same depth and colours.
// A size the reader would refuse, or a source unlike the reader's output, gives an
// empty Dib (width 0).
Dib DibScale(const Dib &source, int width, int height);

// The colour of pixel (x, y) as 0x00RRGGBB; the caller keeps x and y inside the bitmap
// (outside it, or for a bitmap unlike the reader's output, the answer is 0).
std::uint32_t DibPixel(const Dib &dib, int x, int y);
