// The 8-bit opaque spans described with NEON (64-bit ARM): the mask of 64 pixels from
// four 16-byte compares, each opaque pixel weighted by its bit in its byte (1 to 128)
// and the weights summed by three rounds of pairwise additions into eight bytes.
#include "pixels/opaque_spans_paths.h"

#ifdef BRINTO_PIXELS_NEON
#include <arm_neon.h>

namespace pixels::neon {

namespace {

struct OpaqueMask {
    std::uint64_t operator()(const std::uint8_t *pixels, std::uint8_t key) const {
        const uint8x16_t keys = vdupq_n_u8(key);
        const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
        uint8x16_t weighted[4];
        for (int i = 0; i < 4; ++i) {
            const uint8x16_t keyed = vceqq_u8(vld1q_u8(pixels + 16 * i), keys);
            weighted[i] = vbicq_u8(weights, keyed);
        }
        const uint8x16_t quads =
            vpaddq_u8(vpaddq_u8(weighted[0], weighted[1]), vpaddq_u8(weighted[2], weighted[3]));
        return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(quads, quads)), 0);
    }
};

} // namespace

void DescribeRows8(OpaqueSpans &opaque, const std::uint8_t *bits, int pitch, int width, int height,
                   std::uint8_t key) {
    DescribeRowsByMask(opaque, bits, pitch, width, height, key, OpaqueMask{});
}

} // namespace pixels::neon
#endif
