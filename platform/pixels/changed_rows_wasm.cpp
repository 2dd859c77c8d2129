// Comparing rows of indices with wasm SIMD (the web build, where memcmp goes byte by
// byte): 16 indices at a time, the last few by memcmp.
#include "pixels/changed_rows_paths.h"

#ifdef BRINTO_PIXELS_WASM
#include <wasm_simd128.h>

#include <cstddef>
#include <cstring>

namespace pixels::wasm {

bool RowsEqual(const std::uint8_t *a, const std::uint8_t *b, int width) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        if (!wasm_i8x16_all_true(wasm_i8x16_eq(wasm_v128_load(a + x), wasm_v128_load(b + x)))) {
            return false;
        }
    }
    return std::memcmp(a + x, b + x, static_cast<std::size_t>(width - x)) == 0;
}

} // namespace pixels::wasm
#endif
