// Run-length encoded pixels (BI_RLE8, BI_RLE4) into index rows, rows bottom-up as
// stored: each code is a run (count, value), end of line (0 0), end of bitmap (0 1),
// a delta (0 2 dx dy) or an absolute run (0 n, n indices, padded to 16 bits).
#pragma once

#include "dib/dib_bytes.h"

#include <cstdint>

// Decodes the `length` bytes of codes starting at `at` into `rows` (height rows of `stride` bytes,
// all 0 on entry, row 0 the bottom row), `bitCount` 8 or 4. Codes that run past a row are cut at
// its end; codes past the last row or the data end the decoding. Pixels no code reaches keep index
// 0.
void DecodeRle(const DibBytes &bytes, std::uint64_t at, std::uint64_t length, int bitCount,
               int width, int height, std::size_t stride, std::uint8_t *rows);
