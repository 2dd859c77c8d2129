// The 8-bit keyed copy with AVX2 (x86-64, asked of the processor at run time): rows of
// 32 pixels or more, 32 at a time.
#include "pixels/blit_paths.h"

#ifdef BRINTO_PIXELS_X86
#include <immintrin.h>

namespace pixels::avx2 {

namespace {

BRINTO_AVX2 void Blend32(std::uint8_t *to, const std::uint8_t *from, __m256i keys) {
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from));
    const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(to));
    const __m256i keyed = _mm256_cmpeq_epi8(pixels, keys);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(to), _mm256_blendv_epi8(pixels, under, keyed));
}

} // namespace

// The last block may reach back over pixels already done, which changes nothing.
BRINTO_AVX2 void CopyRowsKeyed8(PixelRect destination, const std::uint8_t *source, int sourcePitch,
                                int width, int rows, std::uint8_t key) {
    const __m256i keys = _mm256_set1_epi8(static_cast<char>(key));
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t *from = source + static_cast<std::ptrdiff_t>(row) * sourcePitch;
        std::uint8_t *to = destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch;
        int x = 0;
        for (; x + 32 <= width; x += 32) {
            Blend32(to + x, from + x, keys);
        }
        if (x < width) {
            Blend32(to + width - 32, from + width - 32, keys);
        }
    }
}

} // namespace pixels::avx2
#endif
