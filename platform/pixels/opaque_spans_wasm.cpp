// The 8-bit opaque spans described with wasm SIMD (the web build): the mask of 64
// pixels from four 16-byte compares.
#include "pixels/opaque_spans_paths.h"

#ifdef BRINTO_PIXELS_WASM
#include <wasm_simd128.h>

namespace pixels::wasm {

namespace {

struct OpaqueMask {
    std::uint64_t operator()(const std::uint8_t *pixels, std::uint8_t key) const {
        const v128_t keys = wasm_i8x16_splat(static_cast<std::int8_t>(key));
        std::uint64_t keyed = 0;
        for (int i = 0; i < 4; ++i) {
            const v128_t block = wasm_v128_load(pixels + 16 * i);
            const auto bits =
                static_cast<std::uint16_t>(wasm_i8x16_bitmask(wasm_i8x16_eq(block, keys)));
            keyed |= std::uint64_t{bits} << (16 * i);
        }
        return ~keyed;
    }
};

} // namespace

void DescribeRows8(OpaqueSpans &opaque, const std::uint8_t *bits, int pitch, int width, int height,
                   std::uint8_t key) {
    DescribeRowsByMask(opaque, bits, pitch, width, height, key, OpaqueMask{});
}

} // namespace pixels::wasm
#endif
