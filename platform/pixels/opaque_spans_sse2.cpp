// The 8-bit opaque spans described with SSE2 (x86-64): the mask of 64 pixels from four
// 16-byte compares.
#include "pixels/opaque_spans_paths.h"

#ifdef BRINTO_PIXELS_X86
#include <emmintrin.h>

namespace pixels::sse2 {

namespace {

struct OpaqueMask {
    std::uint64_t operator()(const std::uint8_t *pixels, std::uint8_t key) const {
        const __m128i keys = _mm_set1_epi8(static_cast<char>(key));
        std::uint64_t keyed = 0;
        for (int i = 0; i < 4; ++i) {
            // Unaligned load, since row starts follow the caller's pitch.
            const __m128i block =
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + 16 * i));
            const auto bits =
                static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, keys)));
            // Widened before shifting, as shifts reach 48: pixel 37 is bit 5 of block 2 and lands
            // at 32 + 5.
            keyed |= std::uint64_t{bits} << (16 * i);
        }
        // The compares mark key pixels, so invert; 64 keyed pixels give 0, which
        // DescribeRowsByMask skips.
        return ~keyed;
    }
};

} // namespace

void DescribeRows8(OpaqueSpans &opaque, const std::uint8_t *bits, int pitch, int width, int height,
                   std::uint8_t key) {
    // The mask reads 64 bytes unconditionally; columns past the last full 64 are compared singly
    // there.
    DescribeRowsByMask(opaque, bits, pitch, width, height, key, OpaqueMask{});
}

} // namespace pixels::sse2
#endif
