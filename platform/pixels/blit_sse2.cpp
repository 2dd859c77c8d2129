// The 8-bit keyed copy with SSE2 (x86-64): 16 pixels at a time, or two blocks of 8 that
// may overlap for rows of 8 to 15; compare with the key, keep the destination where
// equal.
#include "pixels/blit_paths.h"

#ifdef BRINTO_PIXELS_X86
#include <emmintrin.h>

namespace pixels::sse2 {

namespace {

__m128i Blend(__m128i under, __m128i pixels, __m128i keys) {
    const __m128i keyed = _mm_cmpeq_epi8(pixels, keys);
    return _mm_or_si128(_mm_and_si128(keyed, under), _mm_andnot_si128(keyed, pixels));
}

void Blend16(std::uint8_t *to, const std::uint8_t *from, __m128i keys) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
    const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i *>(to));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to), Blend(under, pixels, keys));
}

void Blend8(std::uint8_t *to, const std::uint8_t *from, __m128i keys) {
    const __m128i pixels = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(from));
    const __m128i under = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(to));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(to), Blend(under, pixels, keys));
}

} // namespace

void CopyRowsKeyed8(PixelRect destination, const std::uint8_t *source, int sourcePitch, int width,
                    int rows, std::uint8_t key) {
    const __m128i keys = _mm_set1_epi8(static_cast<char>(key));
    KeyedRowsBy16(
        destination, source, sourcePitch, width, rows,
        [keys](std::uint8_t *to, const std::uint8_t *from) { Blend16(to, from, keys); },
        [keys](std::uint8_t *to, const std::uint8_t *from) { Blend8(to, from, keys); });
}

} // namespace pixels::sse2
#endif
