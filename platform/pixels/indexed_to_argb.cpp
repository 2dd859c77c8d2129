// 8-bit indices through a palette into ARGB8888, on the path the kernels take:
// - portable: two neighbouring indices looked up at once in a table of every pair,
//   two pairs written as one 16-byte block, which compilers store at once (the web
//   build takes it too: compiled for wasm it stores the block as two 8-byte halves,
//   and still measured faster in the browser than a wasm SIMD loop of 16-byte stores
//   from the same table);
// - AVX-512 with VBMI (x86-64) and NEON (64-bit ARM): the lookup split into byte planes
//   that whole registers of indices pick from (indexed_to_argb_avx512.cpp, _neon.cpp).
// (With AVX2, gathering eight pixels at a time was measured at a third of the pair
// table's speed, and eight pixels from the table put together in one 32-byte store no
// faster than the 16-byte blocks, so AVX2 and AVX-512 without VBMI take the portable
// path.)
// Tables derived from the lookup are rebuilt only when it changes (the palette rarely
// does); they are static, so presenting allocates nothing.
#include "pixels/indexed_to_argb.h"

#include "pixels/indexed_to_argb_paths.h"

#include <algorithm>

namespace pixels {

namespace {

struct PairTable {
    bool built = false;
    std::uint32_t lookup[256];
    std::uint64_t pairs[1 << 16];
};

PairTable pairTable;
PlaneTable planeTable;

// The four pixels of four indices: both pairs written as one 16-byte block, which
// compilers store at once.
void Store4(std::uint32_t *out, const std::uint64_t *pairs, const std::uint8_t *indices) {
    std::uint32_t four;
    std::memcpy(&four, indices, sizeof four);
    const std::uint64_t both[2] = {pairs[four & 0xFFFF], pairs[four >> 16]};
    std::memcpy(out, both, sizeof both);
}

void ConvertRowsPortable(const Rows &given, const std::uint32_t *lookup) {
    const Rows rows = given; // a copy the pixel stores cannot alias, kept in registers
    const std::uint64_t *pairs = rows.scale == 1 ? PairsFor(lookup) : nullptr;
    const std::uint8_t *indices = rows.indices;
    std::uint8_t *row = rows.argb;
    for (int y = 0; y < rows.height; ++y) {
        auto *out = reinterpret_cast<std::uint32_t *>(row);
        if (rows.scale == 2) {
            // One 8-byte store per index: the pixel twice.
            for (int x = 0; x < rows.width; ++x) {
                const std::uint64_t pixel = lookup[indices[x]];
                const std::uint64_t both = pixel << 32 | pixel;
                std::memcpy(out + 2 * x, &both, sizeof both);
            }
            CopyRowBelow(row, rows.argbPitch, rows.width * 2);
        } else {
            int x = 0;
            for (; x + 16 <= rows.width; x += 16) {
                Store4(out + x, pairs, indices + x);
                Store4(out + x + 4, pairs, indices + x + 4);
                Store4(out + x + 8, pairs, indices + x + 8);
                Store4(out + x + 12, pairs, indices + x + 12);
            }
            for (; x < rows.width; ++x) {
                out[x] = lookup[indices[x]];
            }
        }
        indices += rows.indexPitch;
        row += static_cast<std::ptrdiff_t>(rows.argbPitch) * rows.scale;
    }
}

void ConvertRowsOnPath(const Rows &rows, const std::uint32_t *lookup) {
    switch (CurrentPath()) {
#ifdef BRINTO_PIXELS_X86
    case Path::Avx512:
        if (HasAvx512Vbmi()) {
            avx512::ConvertRows(rows, lookup);
            return;
        }
        break;
#endif
#ifdef BRINTO_PIXELS_NEON
    case Path::Neon:
        neon::ConvertRows(rows, lookup);
        return;
#endif
    default:
        break;
    }
    ConvertRowsPortable(rows, lookup);
}

} // namespace

const std::uint64_t *PairsFor(const std::uint32_t *lookup) {
    if (!pairTable.built || std::memcmp(pairTable.lookup, lookup, sizeof pairTable.lookup) != 0) {
        std::memcpy(pairTable.lookup, lookup, sizeof pairTable.lookup);
        for (int second = 0; second < 256; ++second) {
            const std::uint64_t high = std::uint64_t{lookup[second]} << 32;
            for (int first = 0; first < 256; ++first) {
                pairTable.pairs[second << 8 | first] = high | lookup[first];
            }
        }
        pairTable.built = true;
    }
    return pairTable.pairs;
}

const PlaneTable &PlanesFor(const std::uint32_t *lookup) {
    if (!planeTable.built ||
        std::memcmp(planeTable.lookup, lookup, sizeof planeTable.lookup) != 0) {
        std::memcpy(planeTable.lookup, lookup, sizeof planeTable.lookup);
        planeTable.oneAlpha = true;
        for (int i = 0; i < 256; ++i) {
            for (int k = 0; k < 4; ++k) {
                planeTable.planes[k][i] = static_cast<std::uint8_t>(lookup[i] >> (8 * k));
            }
            planeTable.oneAlpha = planeTable.oneAlpha && (lookup[i] >> 24) == (lookup[0] >> 24);
        }
        planeTable.built = true;
    }
    return planeTable;
}

void BuildArgbLookup(const PALETTEENTRY *palette, std::uint32_t *lookup) {
    for (int i = 0; i < 256; ++i) {
        lookup[i] = 0xFF000000u | std::uint32_t{palette[i].peRed} << 16 |
                    std::uint32_t{palette[i].peGreen} << 8 | palette[i].peBlue;
    }
}

void ConvertIndexedToArgb(const std::uint8_t *indices, int indexPitch, const std::uint32_t *lookup,
                          void *argb, int argbPitch, int width, int height) {
    ConvertIndexedScaled(indices, indexPitch, lookup, argb, argbPitch, width, height, 1);
}

void ConvertIndexedScaled(const std::uint8_t *indices, int indexPitch, const std::uint32_t *lookup,
                          void *argb, int argbPitch, int width, int height, int scale) {
    scale = std::max(scale, 1);
    auto *row = static_cast<std::uint8_t *>(argb);
    if (scale <= 2) {
        ConvertRowsOnPath(Rows{indices, indexPitch, row, argbPitch, width, height, scale}, lookup);
        return;
    }
    for (int y = 0; y < height; ++y) {
        auto *out = reinterpret_cast<std::uint32_t *>(row);
        for (int x = 0; x < width; ++x) {
            std::fill_n(out + x * scale, scale, lookup[indices[x]]);
        }
        for (int copy = 1; copy < scale; ++copy) {
            std::memcpy(row + copy * argbPitch, row, static_cast<std::size_t>(width) * scale * 4);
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

} // namespace pixels
