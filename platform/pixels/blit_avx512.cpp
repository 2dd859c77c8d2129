// The 8-bit keyed copy with AVX-512 (x86-64, asked of the processor at run time) for
// rows narrower than 32 pixels (glyphs, sprite cells): each row read and written once,
// the opaque pixels alone stored through a mask; the masked load reads nothing past the
// row.
#include "pixels/blit_paths.h"

#ifdef BRINTO_PIXELS_X86
#include <immintrin.h>

namespace pixels::avx512 {

BRINTO_AVX512 void CopyRowsKeyed8(PixelRect destination, const std::uint8_t *source,
                                  int sourcePitch, int width, int rows, std::uint8_t key) {
    const auto row = static_cast<__mmask32>((std::uint64_t{1} << width) - 1);
    const __m256i keys = _mm256_set1_epi8(static_cast<char>(key));
    for (int y = 0; y < rows; ++y) {
        const __m256i pixels =
            _mm256_maskz_loadu_epi8(row, source + static_cast<std::ptrdiff_t>(y) * sourcePitch);
        _mm256_mask_storeu_epi8(destination.bits +
                                    static_cast<std::ptrdiff_t>(y) * destination.pitch,
                                _mm256_mask_cmpneq_epi8_mask(row, pixels, keys), pixels);
    }
}

} // namespace pixels::avx512
#endif
