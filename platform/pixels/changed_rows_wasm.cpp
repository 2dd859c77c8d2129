// Comparing rows of indices with wasm SIMD (the web build, where memcmp goes byte by
// byte): 16 indices at a time, the last few by memcmp.
#include "pixels/changed_rows_paths.h"

#ifdef BRINTO_PIXELS_WASM
#include <wasm_simd128.h>

#include <cstring>

namespace pixels::wasm {

namespace {

struct RowsEqual {
    bool operator()(const std::uint8_t *a, const std::uint8_t *b, int width) const {
        int x = 0;
        for (; x + 16 <= width; x += 16) {
            if (!wasm_i8x16_all_true(wasm_i8x16_eq(wasm_v128_load(a + x), wasm_v128_load(b + x)))) {
                return false;
            }
        }
        return std::memcmp(a + x, b + x, static_cast<std::size_t>(width - x)) == 0;
    }
};

} // namespace

int EndOfRun(const ShownRows &shown, const std::uint8_t *indices, int pitch, int first, int height,
             bool changed) {
    return EndOfRunBy(RowsEqual{}, shown, indices, pitch, first, height, changed);
}

} // namespace pixels::wasm
#endif
