// The 8-bit opaque spans described with AVX-512 (x86-64, asked of the processor at run
// time): the mask of 64 pixels from one compare.
#include "pixels/opaque_spans_paths.h"

#ifdef BRINTO_PIXELS_X86
#include <immintrin.h>

namespace pixels::avx512 {

namespace {

struct OpaqueMask {
    BRINTO_AVX512 std::uint64_t operator()(const std::uint8_t *pixels, std::uint8_t key) const {
        return _mm512_cmpneq_epi8_mask(_mm512_loadu_si512(pixels),
                                       _mm512_set1_epi8(static_cast<char>(key)));
    }
};

} // namespace

BRINTO_AVX512 void DescribeRows8(OpaqueSpans &opaque, const std::uint8_t *bits, int pitch,
                                 int width, int height, std::uint8_t key) {
    DescribeRowsByMask(opaque, bits, pitch, width, height, key, OpaqueMask{});
}

} // namespace pixels::avx512
#endif
