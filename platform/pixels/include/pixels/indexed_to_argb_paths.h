// What the paths of the present conversion share, and their own row converters
// (indexed_to_argb_*.cpp), among which indexed_to_argb.cpp chooses by the path the
// kernels take.
#pragma once

#include "pixels/cpu_features.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pixels {

// Rows of indices into pixels `scale` (1 or 2) times as large each way.
struct Rows {
    const std::uint8_t *indices;
    int indexPitch;
    std::uint8_t *argb;
    int argbPitch;
    int width;
    int height;
    int scale;
};

// The second row of a doubled row: the first one copied.
inline void CopyRowBelow(std::uint8_t *row, int argbPitch, int pixels) {
    std::memcpy(row + argbPitch, row, static_cast<std::size_t>(pixels) * 4);
}

// The table of every pair of indices: pairs[second << 8 | first] holds the pixels of
// index `first` followed by `second`, as the two indices and the two pixels lie in
// memory (little-endian). Rebuilt only when `lookup` differs from the last one.
const std::uint64_t *PairsFor(const std::uint32_t *lookup);

// The lookup split into its four byte planes, for the paths that look up bytes.
struct PlaneTable {
    bool built = false;
    std::uint32_t lookup[256];
    // planes[k][i]: byte k (blue, green, red, alpha in ARGB) of lookup[i].
    alignas(64) std::uint8_t planes[4][256];
    // Whether every entry has the same alpha (as every palette has): then that plane
    // needs no lookup.
    bool oneAlpha;
};

// The planes of `lookup`, rebuilt only when it differs from the last one.
const PlaneTable &PlanesFor(const std::uint32_t *lookup);

#ifdef BRINTO_PIXELS_X86
namespace avx512 {
// Needs AVX-512 VBMI (HasAvx512Vbmi) beside AVX-512.
BRINTO_VBMI void ConvertRows(const Rows &rows, const std::uint32_t *lookup);
} // namespace avx512
#endif
#ifdef BRINTO_PIXELS_NEON
namespace neon {
void ConvertRows(const Rows &rows, const std::uint32_t *lookup);
} // namespace neon
#endif

} // namespace pixels
