// The row steps of the enlarged sharp scaling, which the portable ones in
// sharp_scale.cpp and the instruction-set ones (sharp_scale_*.cpp) share, and the
// arithmetic and layout of a source row expanded across that they pass between them.
//
// The arithmetic, in 16-bit lanes: shares are in 32768ths, and Q(x, y) is x * y / 2^15
// rounded to the nearest, halves up, (x * y + 2^14) >> 15 (one multiply-high-round
// instruction on the SIMD paths).
// - A source row expanded across holds, for each destination pixel over source pixels
//   a and b (the same where it lies inside one) with a's share s, each byte as
//   h = 128 b + Q(128 (a - b), s) + 64: its mix in 128ths of a level, 0 to 32640, and
//   the half a level that rounds it to the nearest (ROUNDING).
// - A destination row inside one source row rounds its expansion: h >> 7.
// - A destination row across the edge of source rows top and bottom, top's share t,
//   mixes their expansions: (hb + Q(ht - hb, t)) >> 7, as the rounding half in both
//   stays whole in the mix.
// Every difference and product fits: |128 (a - b)| and |ht - hb| at most 32640, the
// shares below 32768 (a whole share only where a and b are the same pixel, so that the
// difference is 0). Before the last rounding a byte is within 1/64 of a level of its
// exact area mix: each share is within 1/32768 of the exact one (255 / 32768 of a
// level each way) and each Q within half a 128th (1/256 of a level, twice). So it ends
// within 0.5 + 1/64 of the mix, between the bytes under it, and where a pixel lies
// inside one source pixel each way it is that pixel's byte exactly (no share weighs a
// difference then).
//
// The portable and AVX2 paths lay an expansion out pixel by pixel (its four bytes in
// turn), the lanes past the last pixel's free for the AVX2 path's whole steps; the
// AVX-512 path by blocks of SHARP_BLOCK destination pixels, each block its four byte
// planes in turn (lane i of plane k: byte k of pixel i), the last block filled out
// with the last pixel. A path reads only the rows it expanded itself.
#pragma once

#include "pixels/cpu_features.h"
#include "pixels/sharp_scale.h"

#include <cstddef>
#include <cstdint>

namespace pixels {

constexpr int SHARE_BITS = 15;
constexpr std::uint32_t WHOLE_SHARE = 1u << SHARE_BITS;
// The bits of a level an expansion holds below its byte, and the half level it adds.
constexpr int MIX_BITS = 7;
constexpr int ROUNDING = 1 << (MIX_BITS - 1);
// The lanes of one block of an expanded row.
constexpr int EXPANDED_BLOCK = 4 * SHARP_BLOCK;

inline int SharpBlocks(int width) {
    return (width + SHARP_BLOCK - 1) / SHARP_BLOCK;
}

// Q(x, y) above, in 16-bit lanes: with x * y = high * 2^16 + low, it is
// 2 high + (low + 2^14) / 2^15, whose second term ((low >> 14) + 1) >> 1 is 0 to 2.
// Compilers make the high and low halves one multiply each.
inline std::int16_t ShareOf(std::int16_t x, std::int16_t y) {
    const auto high = static_cast<std::int16_t>(x * y >> 16);
    const auto low =
        static_cast<std::uint16_t>(static_cast<std::uint16_t>(x) * static_cast<std::uint16_t>(y));
    return static_cast<std::int16_t>(2 * high + (((low >> 14) + 1) >> 1));
}

#ifdef BRINTO_PIXELS_X86
namespace avx2 {
// Needs AVX2 (HasAvx2); the portable path's layout, from the first pixels it picks.
BRINTO_AVX2 void ExpandRow(const SharpTables &tables, std::int16_t *expanded,
                           std::uint32_t *inside);
BRINTO_AVX2 void InsideRow(const std::int16_t *expanded, int width, std::uint32_t *out);
BRINTO_AVX2 void EdgeRow(const std::int16_t *top, const std::int16_t *bottom,
                         std::uint32_t topShare, int width, std::uint32_t *out);
} // namespace avx2

namespace avx512 {
// Needs AVX-512 VBMI (HasAvx512Vbmi). `pixels`: the source row's pixels, readable
// SHARP_BLOCK * 2 pixels past each block's base column. Where `inside` is given, the
// destination row inside the source row is made there too.
BRINTO_VBMI void ExpandRow(const SharpTables &tables, const std::uint32_t *pixels,
                           std::int16_t *expanded, std::uint32_t *inside);
BRINTO_VBMI void InsideRow(const std::int16_t *expanded, int width, std::uint32_t *out);
BRINTO_VBMI void EdgeRow(const std::int16_t *top, const std::int16_t *bottom,
                         std::uint32_t topShare, int width, std::uint32_t *out);
} // namespace avx512
#endif

} // namespace pixels
