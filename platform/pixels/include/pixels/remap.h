// Copying a row of 8-bit indices while turning a few of them into others: how a
// bitmap whose colour table differs from a surface's palette in a few entries (the
// system's black and white, say) reaches the surface while the game loads. On the path
// the kernels take (cpu_features.h): eight indices a word on the portable path, blocks
// of SSE2 or AVX2 registers on x86-64.
#pragma once

#include <cstdint>

namespace pixels {

// Index from[k] becomes to[k], for the first `count` entries; the from[] are distinct.
struct MovedIndices {
    static constexpr int FEW = 4;
    int count = 0; // 1 to FEW
    std::uint8_t from[FEW];
    std::uint8_t to[FEW];
};

// Copies `width` indices from `in` to `out` (not overlapping), each one that is among
// moved.from turned into its moved.to (the index as read, so a moved index is never
// moved twice).
void CopyRemapping(std::uint8_t *out, const std::uint8_t *in, int width, const MovedIndices &moved);

} // namespace pixels
