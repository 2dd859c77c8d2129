// The remapping copy: AVX2 blocks of 32, then SSE2 blocks of 16 where the path has
// them, then words of eight indices, then single ones.
#include "pixels/remap.h"

#include "pixels/eight_pixels.h"
#include "pixels/remap_paths.h"

#include <cstring>

namespace pixels {

namespace {

// Each of eight indices that equals a moved one takes its new index (0xFF bytes of
// OpaqueBytes where it differs).
int RemapWords(std::uint8_t *out, const std::uint8_t *in, int x, int width,
               const MovedIndices &moved) {
    for (; x + 8 <= width; x += 8) {
        const std::uint64_t word = LoadEight(in + x);
        std::uint64_t remapped = word;
        for (int k = 0; k < moved.count; ++k) {
            const std::uint64_t kept = OpaqueBytes(word, KeyBytes(moved.from[k]));
            remapped = (remapped & kept) | (KeyBytes(moved.to[k]) & ~kept);
        }
        std::memcpy(out + x, &remapped, sizeof remapped);
    }
    return x;
}

} // namespace

void CopyRemapping(std::uint8_t *out, const std::uint8_t *in, int width,
                   const MovedIndices &moved) {
    int x = 0;
#ifdef BRINTO_PIXELS_X86
    switch (CurrentPath()) {
    case Path::Avx512:
    case Path::Avx2:
        x = avx2::RemapBlocks(out, in, x, width, moved);
        [[fallthrough]];
    case Path::Sse2:
        x = sse2::RemapBlocks(out, in, x, width, moved);
        break;
    default:
        break;
    }
#endif
    x = RemapWords(out, in, x, width, moved);
    for (; x < width; ++x) {
        std::uint8_t index = in[x];
        for (int k = 0; k < moved.count; ++k) {
            if (in[x] == moved.from[k]) {
                index = moved.to[k];
            }
        }
        out[x] = index;
    }
}

} // namespace pixels
