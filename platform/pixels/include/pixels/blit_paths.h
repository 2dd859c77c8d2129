// The wasm SIMD loop of the 8-bit keyed copy, beside the portable one in blit.cpp,
// which chooses it on that path. Each copies as
// CopyRowsKeyed8 does, for the widths it names.
#pragma once

#include "pixels/blit.h"
#include "pixels/cpu_features.h"

#include <cstddef>
#include <cstdint>

namespace pixels {

// The rows of a keyed copy by 16-pixel blocks (blend16(to, from)), the last block
// reaching back over pixels already done (blending them again changes nothing, since
// source and destination do not overlap); rows of 8 to 15 pixels as one or two blocks
// of 8 (blend8) that may overlap. `width` at least 8. Inlined into each path's loop.
template <typename Blend16, typename Blend8>
[[gnu::always_inline]] inline void KeyedRowsBy16(PixelRect destination, const std::uint8_t *source,
                                                 int sourcePitch, int width, int rows,
                                                 Blend16 blend16, Blend8 blend8) {
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t *from = source + static_cast<std::ptrdiff_t>(row) * sourcePitch;
        std::uint8_t *to = destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch;
        if (width < 16) {
            blend8(to, from);
            if (width > 8) {
                blend8(to + width - 8, from + width - 8);
            }
            continue;
        }
        int x = 0;
        for (; x + 16 <= width; x += 16) {
            blend16(to + x, from + x);
        }
        if (x < width) {
            blend16(to + width - 16, from + width - 16);
        }
    }
}

#ifdef BRINTO_PIXELS_WASM
namespace wasm {
// `width` at least 8.
void CopyRowsKeyed8(PixelRect destination, const std::uint8_t *source, int sourcePitch, int width,
                    int rows, std::uint8_t key);
} // namespace wasm
#endif

} // namespace pixels
