// The 8-bit opaque spans with AVX2 (x86-64, asked of the processor at run time): the
// mask of 64 pixels from two 32-byte compares, and the copy over the spans with its
// holed runs blended 32 pixels at a time.
#include "pixels/opaque_spans_paths.h"

#ifdef BRINTO_PIXELS_X86
#include <immintrin.h>

namespace pixels::avx2 {

namespace {

struct OpaqueMask {
    BRINTO_AVX2 std::uint64_t operator()(const std::uint8_t *pixels, std::uint8_t key) const {
        const __m256i keys = _mm256_set1_epi8(static_cast<char>(key));
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pixels));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pixels + 32));
        const auto lowBits =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, keys)));
        const auto highBits =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, keys)));
        return ~(std::uint64_t{lowBits} | (std::uint64_t{highBits} << 32));
    }
};

// A holed 8-bit run, 32 pixels at a time (the last block may reach back over pixels
// already blended, which changes nothing); runs narrower than a block go to the keyed
// copy.
struct HoledRun8 {
    std::uint8_t key;
    BRINTO_AVX2 void operator()(std::uint8_t *to, const std::uint8_t *from, int width) const {
        if (width < 32) {
            pixels::CopyRowsKeyed8({to, 0}, from, 0, width, 1, key);
            return;
        }
        const __m256i keys = _mm256_set1_epi8(static_cast<char>(key));
        auto blend32 = [&](int x) BRINTO_AVX2 {
            const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + x));
            const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(to + x));
            const __m256i keyed = _mm256_cmpeq_epi8(pixels, keys);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + x),
                                _mm256_blendv_epi8(pixels, under, keyed));
        };
        int x = 0;
        for (; x + 32 <= width; x += 32) {
            blend32(x);
        }
        if (x < width) {
            blend32(width - 32);
        }
    }
};

} // namespace

BRINTO_AVX2 void DescribeRows8(OpaqueSpans &opaque, const std::uint8_t *bits, int pitch, int width,
                               int height, std::uint8_t key) {
    DescribeRowsByMask(opaque, bits, pitch, width, height, key, OpaqueMask{});
}

BRINTO_AVX2 void CopySpans8(PixelRect destination, const std::uint8_t *source, int sourcePitch,
                            const OpaqueSpans &opaque, int left, int top, int right, int bottom,
                            std::uint8_t key) {
    const HoledRun8 blend{key};
    CopySpans(destination, source, sourcePitch, opaque, left, top, right, bottom, 1, blend);
}

} // namespace pixels::avx2
#endif
