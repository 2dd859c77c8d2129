// Comparing rows of indices: memcmp, or wasm SIMD on that path.
#include "pixels/changed_rows.h"

#include "pixels/changed_rows_paths.h"

namespace pixels {

bool RowsEqual(const std::uint8_t *a, const std::uint8_t *b, int width) {
#ifdef BRINTO_PIXELS_WASM
    if (CurrentPath() == Path::WasmSimd) {
        return wasm::RowsEqual(a, b, width);
    }
#endif
    return std::memcmp(a, b, static_cast<std::size_t>(width)) == 0;
}

} // namespace pixels
