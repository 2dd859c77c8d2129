// A 64-bit hash of a shown frame, to tell frames apart across runs and builds: the
// 8-bit indices, rows packed, and the 256 palette entries they were shown through. The
// same bytes give the same hash on every processor and build (integer arithmetic on
// little-endian words); different frames give different hashes but for a chance of
// the order of one in 2^64.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace pixels {

// The hash of `size` bytes.
std::uint64_t HashBytes(const std::uint8_t *bytes, std::size_t size);

// width x height indices with rows packed, and 256 entries.
std::uint64_t FrameHash(const std::uint8_t *indices, int width, int height,
                        const PALETTEENTRY *palette);

} // namespace pixels
