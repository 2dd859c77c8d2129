// The remapping copy with AVX2 (x86-64): 32 indices a block, the moved indices held in
// registers for each count of them.
#include "pixels/remap_paths.h"

#ifdef BRINTO_PIXELS_X86
#include <immintrin.h>

namespace pixels::avx2 {

namespace {

// Count must not exceed the filled entries of `moved`, since the first Count are read whatever
// moved.count says.
template <int Count>
BRINTO_AVX2 int Blocks(std::uint8_t *out, const std::uint8_t *in, int x, int width,
                       const MovedIndices &moved) {
    __m256i from[Count];
    __m256i to[Count];
    for (int k = 0; k < Count; ++k) {
        from[k] = _mm256_set1_epi8(static_cast<char>(moved.from[k]));
        to[k] = _mm256_set1_epi8(static_cast<char>(moved.to[k]));
    }
    // Whole blocks only: from x = 0 with width 70, blocks run at 0 and 32, and 64 is returned for
    // CopyRemapping's narrower steps to finish.
    for (; x + 32 <= width; x += 32) {
        const __m256i indices = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + x));
        __m256i remapped = indices;
        for (int k = 0; k < Count; ++k) {
            // Compares the loaded indices, not `remapped`, so moves never chain: with 5 to 9 and 9
            // to 5, a 5 ends as 9.
            remapped = _mm256_blendv_epi8(remapped, to[k], _mm256_cmpeq_epi8(indices, from[k]));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + x), remapped);
    }
    return x;
}

} // namespace

BRINTO_AVX2 int RemapBlocks(std::uint8_t *out, const std::uint8_t *in, int x, int width,
                            const MovedIndices &moved) {
    // Ties the cases below to FEW: were it larger, the default would drop moves past the fourth.
    static_assert(MovedIndices::FEW == 4);
    switch (moved.count) {
    case 1:
        return Blocks<1>(out, in, x, width, moved);
    case 2:
        return Blocks<2>(out, in, x, width, moved);
    case 3:
        return Blocks<3>(out, in, x, width, moved);
    default:
        return Blocks<4>(out, in, x, width, moved);
    }
}

} // namespace pixels::avx2
#endif
