// The remapping copy with SSE2 (x86-64): sixteen indices a block, each moved index
// found by a compare and blended in.
#include "pixels/remap_paths.h"

#ifdef BRINTO_PIXELS_X86
#include <emmintrin.h>

namespace pixels::sse2 {

int RemapBlocks(std::uint8_t *out, const std::uint8_t *in, int x, int width,
                const MovedIndices &moved) {
    __m128i from[MovedIndices::FEW];
    __m128i to[MovedIndices::FEW];
    for (int k = 0; k < moved.count; ++k) {
        from[k] = _mm_set1_epi8(static_cast<char>(moved.from[k]));
        to[k] = _mm_set1_epi8(static_cast<char>(moved.to[k]));
    }
    for (; x + 16 <= width; x += 16) {
        const __m128i indices = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x));
        __m128i remapped = indices;
        for (int k = 0; k < moved.count; ++k) {
            const __m128i equal = _mm_cmpeq_epi8(indices, from[k]);
            remapped = _mm_or_si128(_mm_and_si128(equal, to[k]), _mm_andnot_si128(equal, remapped));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), remapped);
    }
    return x;
}

} // namespace pixels::sse2
#endif
