// Finding the runs of changed rows: memcmp row by row, or wasm SIMD on that path.
#include "pixels/changed_rows.h"

#include "pixels/changed_rows_paths.h"

namespace pixels {

namespace {

struct RowsEqual {
    bool operator()(const std::uint8_t *a, const std::uint8_t *b, int width) const {
        return std::memcmp(a, b, static_cast<std::size_t>(width)) == 0;
    }
};

} // namespace

int EndOfRun(const ShownRows &shown, const std::uint8_t *indices, int pitch, int first, int height,
             bool changed) {
#ifdef BRINTO_PIXELS_WASM
    if (CurrentPath() == Path::WasmSimd) {
        return wasm::EndOfRun(shown, indices, pitch, first, height, changed);
    }
#endif
    return EndOfRunBy(RowsEqual{}, shown, indices, pitch, first, height, changed);
}

} // namespace pixels
