// The instruction-set loops of the remapping copy, beside the portable one in
// remap.cpp, which chooses among them by the path the kernels take. Each copies the
// whole blocks of a row from column `x` on, as CopyRemapping does, and answers where
// the blocks end.
#pragma once

#include "pixels/cpu_features.h"
#include "pixels/remap.h"

#include <cstdint>

namespace pixels {

#ifdef BRINTO_PIXELS_X86
namespace sse2 {
int RemapBlocks(std::uint8_t *out, const std::uint8_t *in, int x, int width,
                const MovedIndices &moved);
} // namespace sse2

namespace avx2 {
BRINTO_AVX2 int RemapBlocks(std::uint8_t *out, const std::uint8_t *in, int x, int width,
                            const MovedIndices &moved);
} // namespace avx2
#endif

} // namespace pixels
