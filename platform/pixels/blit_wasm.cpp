// The 8-bit keyed copy with wasm SIMD (the web build): 16 pixels at a time, or two
// blocks of 8 that may overlap for rows of 8 to 15; compare with the key, select the
// destination where equal.
#include "pixels/blit_paths.h"

#ifdef BRINTO_PIXELS_WASM
#include <wasm_simd128.h>

namespace pixels::wasm {

namespace {

v128_t Blend(v128_t under, v128_t pixels, v128_t keys) {
    return wasm_v128_bitselect(under, pixels, wasm_i8x16_eq(pixels, keys));
}

void Blend16(std::uint8_t *to, const std::uint8_t *from, v128_t keys) {
    wasm_v128_store(to, Blend(wasm_v128_load(to), wasm_v128_load(from), keys));
}

void Blend8(std::uint8_t *to, const std::uint8_t *from, v128_t keys) {
    const v128_t blended = Blend(wasm_v128_load64_zero(to), wasm_v128_load64_zero(from), keys);
    wasm_v128_store64_lane(to, blended, 0);
}

} // namespace

void CopyRowsKeyed8(PixelRect destination, const std::uint8_t *source, int sourcePitch, int width,
                    int rows, std::uint8_t key) {
    const v128_t keys = wasm_i8x16_splat(static_cast<std::int8_t>(key));
    KeyedRowsBy16(
        destination, source, sourcePitch, width, rows,
        [keys](std::uint8_t *to, const std::uint8_t *from) { Blend16(to, from, keys); },
        [keys](std::uint8_t *to, const std::uint8_t *from) { Blend8(to, from, keys); });
}

} // namespace pixels::wasm
#endif
