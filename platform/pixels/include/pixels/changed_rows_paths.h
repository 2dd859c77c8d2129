// What the ways of comparing rows of indices share, and the instruction-set ones beside
// memcmp in changed_rows.cpp, which chooses among them by the path the kernels take.
#pragma once

#include "pixels/changed_rows.h"
#include "pixels/cpu_features.h"

#include <cstddef>
#include <cstdint>

namespace pixels {

// EndOfRun with `equal(a, b, width)` comparing two rows, inlined into each path.
template <typename Equal>
[[gnu::always_inline]] inline int EndOfRunBy(const Equal &equal, const ShownRows &shown,
                                             const std::uint8_t *indices, int pitch, int first,
                                             int height, bool changed) {
    int y = first;
    while (y < height && equal(indices + static_cast<std::ptrdiff_t>(y) * pitch,
                               shown.indices.data() + static_cast<std::size_t>(y) * shown.width,
                               shown.width) != changed) {
        ++y;
    }
    return y;
}

#ifdef BRINTO_PIXELS_WASM
namespace wasm {
int EndOfRun(const ShownRows &shown, const std::uint8_t *indices, int pitch, int first, int height,
             bool changed);
} // namespace wasm
#endif

} // namespace pixels
