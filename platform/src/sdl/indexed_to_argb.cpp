// 8-bit indices through a palette into ARGB8888. A plain loop stores one pixel at a
// time, and those stores bound it; here two neighbouring indices are looked up at
// once in a table of every pair, and eight pixels leave in two 16-byte stores. The
// pair table is derived from the 256-entry lookup and rebuilt only when that changes
// (the palette rarely does); it is static, so presenting allocates nothing.
#include "sdl/indexed_to_argb.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace {

struct PairTable {
    bool built = false;
    std::uint32_t lookup[256];
    // pairs[second << 8 | first]: the pixels of index `first` followed by `second`,
    // as the two indices and the two pixels lie in memory (little-endian).
    std::uint64_t pairs[1 << 16];
};

PairTable table;

const std::uint64_t *PairsFor(const std::uint32_t *lookup) {
    if (!table.built || std::memcmp(table.lookup, lookup, sizeof table.lookup) != 0) {
        std::memcpy(table.lookup, lookup, sizeof table.lookup);
        for (int second = 0; second < 256; ++second) {
            const std::uint64_t high = std::uint64_t{lookup[second]} << 32;
            for (int first = 0; first < 256; ++first) {
                table.pairs[second << 8 | first] = high | lookup[first];
            }
        }
        table.built = true;
    }
    return table.pairs;
}

// Four pixels from four indices held in the low 32 bits of `indices`.
__m128i FourPixels(const std::uint64_t *pairs, std::uint64_t indices) {
    return _mm_set_epi64x(static_cast<long long>(pairs[(indices >> 16) & 0xFFFF]),
                          static_cast<long long>(pairs[indices & 0xFFFF]));
}

} // namespace

void BuildArgbLookup(const PALETTEENTRY *palette, std::uint32_t *lookup) {
    for (int i = 0; i < 256; ++i) {
        lookup[i] = 0xFF000000u | std::uint32_t{palette[i].peRed} << 16 |
                    std::uint32_t{palette[i].peGreen} << 8 | palette[i].peBlue;
    }
}

void ConvertIndexedToArgb(const std::uint8_t *indices, int indexPitch, const std::uint32_t *lookup,
                          void *argb, int argbPitch, int width, int height) {
    const std::uint64_t *pairs = PairsFor(lookup);
    auto *row = static_cast<std::uint8_t *>(argb);
    for (int y = 0; y < height; ++y) {
        auto *out = reinterpret_cast<std::uint32_t *>(row);
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, indices + x, sizeof eight);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), FourPixels(pairs, eight));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x + 4),
                             FourPixels(pairs, eight >> 32));
        }
        for (; x < width; ++x) {
            out[x] = lookup[indices[x]];
        }
        indices += indexPitch;
        row += argbPitch;
    }
}

void ConvertIndexedScaled(const std::uint8_t *indices, int indexPitch, const std::uint32_t *lookup,
                          void *argb, int argbPitch, int width, int height, int scale) {
    if (scale <= 1) {
        ConvertIndexedToArgb(indices, indexPitch, lookup, argb, argbPitch, width, height);
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * scale * 4;
    auto *row = static_cast<std::uint8_t *>(argb);
    for (int y = 0; y < height; ++y) {
        auto *out = reinterpret_cast<std::uint32_t *>(row);
        if (scale == 2) {
            // One 8-byte store per index: the pixel twice.
            for (int x = 0; x < width; ++x) {
                const std::uint64_t pixel = lookup[indices[x]];
                const std::uint64_t twice = pixel << 32 | pixel;
                std::memcpy(out + 2 * x, &twice, sizeof twice);
            }
        } else {
            for (int x = 0; x < width; ++x) {
                std::fill_n(out + x * scale, scale, lookup[indices[x]]);
            }
        }
        for (int copy = 1; copy < scale; ++copy) {
            std::memcpy(row + copy * argbPitch, row, rowBytes);
        }
        indices += indexPitch;
        row += static_cast<std::ptrdiff_t>(argbPitch) * scale;
    }
}

void ConvertIndexedResized(const std::uint8_t *indices, int indexPitch, const std::uint32_t *lookup,
                           void *argb, int argbPitch, int width, int height, int destWidth,
                           int destHeight) {
    auto *row = static_cast<std::uint8_t *>(argb);
    for (int y = 0; y < destHeight; ++y) {
        const std::uint8_t *source =
            indices +
            static_cast<std::ptrdiff_t>(std::int64_t{y} * height / destHeight) * indexPitch;
        auto *out = reinterpret_cast<std::uint32_t *>(row);
        for (int x = 0; x < destWidth; ++x) {
            out[x] = lookup[source[std::int64_t{x} * width / destWidth]];
        }
        row += argbPitch;
    }
}
