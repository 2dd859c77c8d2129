// The instruction-set comparisons of rows of indices, beside memcmp in
// changed_rows.cpp, which chooses among them by the path the kernels take.
#pragma once

#include "pixels/cpu_features.h"

#include <cstdint>

namespace pixels {

#ifdef BRINTO_PIXELS_WASM
namespace wasm {
bool RowsEqual(const std::uint8_t *a, const std::uint8_t *b, int width);
} // namespace wasm
#endif

} // namespace pixels
