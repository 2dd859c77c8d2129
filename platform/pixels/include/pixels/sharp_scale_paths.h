// The row steps of the enlarged sharp scaling, which the portable ones in
// sharp_scale.cpp and the instruction-set ones (sharp_scale_*.cpp) share, and the
// layout of a source row expanded across that they pass between them.
//
// A source row expanded across holds, for each destination pixel, each byte's mix of
// the two source pixels under it by their shares in 4096ths, not yet rounded: at most
// 255 * 4096, below 2^20, one 32-bit lane. The portable path lays the lanes out pixel
// by pixel (its four bytes in turn); the SIMD paths by blocks of SHARP_BLOCK
// destination pixels, each block its four byte planes in turn (lane i of plane k: byte
// k of pixel i), the last block filled out with the last pixel. A path reads only the
// rows it expanded itself.
// - A destination row inside one source row is that row's expansion rounded:
//   (h + 2^11) >> 12, exactly the pixel's byte where the pixel lies inside one column.
// - A destination row across the edge of source rows top and bottom mixes their
//   expansions by the top one's share s: (top * s + bottom * (4096 - s) + 2^23) >> 24,
//   the sum below 255 * 2^24 + 2^23 < 2^32, so 32-bit lanes hold it; the same as
//   bottom * 4096 + (top - bottom) * s taken modulo 2^32.
#pragma once

#include "pixels/cpu_features.h"
#include "pixels/sharp_scale.h"

#include <cstddef>
#include <cstdint>

namespace pixels {

constexpr int SHARE_BITS = 12;
constexpr std::uint32_t WHOLE_SHARE = 1u << SHARE_BITS;
// The lanes of one block of an expanded row.
constexpr int EXPANDED_BLOCK = 4 * SHARP_BLOCK;

inline int SharpBlocks(int width) {
    return (width + SHARP_BLOCK - 1) / SHARP_BLOCK;
}

#ifdef BRINTO_PIXELS_X86
namespace avx512 {
// Needs AVX-512 VBMI (HasAvx512Vbmi). `pixels`: the source row's pixels, readable
// SHARP_BLOCK * 2 pixels past each block's base column.
BRINTO_VBMI void ExpandRow(const SharpTables &tables, const std::uint32_t *pixels,
                           std::uint32_t *expanded);
BRINTO_VBMI void InsideRow(const std::uint32_t *expanded, int width, std::uint32_t *out);
BRINTO_VBMI void EdgeRow(const std::uint32_t *top, const std::uint32_t *bottom,
                         std::uint32_t topShare, int width, std::uint32_t *out);
} // namespace avx512
#endif

} // namespace pixels
