// The present conversion with wasm SIMD (the web build), at scale 1: the table of
// every pair of indices, two pairs making one 16-byte store of four pixels (faster in
// the browser than four 8-byte stores).
#include "pixels/indexed_to_argb_paths.h"

#ifdef BRINTO_PIXELS_WASM
#include <wasm_simd128.h>

namespace pixels::wasm {

namespace {

// Four pixels from the four indices in the low 32 bits of `indices`.
v128_t FourPixels(const std::uint64_t *pairs, std::uint64_t indices) {
    return wasm_i64x2_make(static_cast<std::int64_t>(pairs[indices & 0xFFFF]),
                           static_cast<std::int64_t>(pairs[(indices >> 16) & 0xFFFF]));
}

} // namespace

void ConvertRows(const Rows &rows, const std::uint32_t *lookup) {
    const std::uint64_t *pairs = PairsFor(lookup);
    const std::uint8_t *indices = rows.indices;
    std::uint8_t *row = rows.argb;
    for (int y = 0; y < rows.height; ++y) {
        auto *out = reinterpret_cast<std::uint32_t *>(row);
        int x = 0;
        for (; x + 8 <= rows.width; x += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, indices + x, sizeof eight);
            wasm_v128_store(out + x, FourPixels(pairs, eight));
            wasm_v128_store(out + x + 4, FourPixels(pairs, eight >> 32));
        }
        for (; x < rows.width; ++x) {
            out[x] = lookup[indices[x]];
        }
        indices += rows.indexPitch;
        row += rows.argbPitch;
    }
}

} // namespace pixels::wasm
#endif
