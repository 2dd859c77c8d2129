// 8-bit indices through a palette into ARGB8888, in the widest way the processor
// offers, chosen once at run time:
// - AVX-512 with VBMI (x86): the 256-entry lookup split into its four byte planes, each
//   held in four registers; 64 indices at a time pick their bytes from every plane
//   (vpermi2b) and the planes interleave into 64 pixels, four 64-byte stores;
// - elsewhere (wasm among them): two neighbouring indices looked up at once in a table
//   of every pair, eight pixels leaving in two 16-byte stores.
// (Gathering eight pixels at a time with AVX2 was measured at a third of the pair
// table's speed here, so there is no AVX2 path.)
// Tables derived from the lookup are rebuilt only when it changes (the palette rarely
// does); they are static, so presenting allocates nothing.
#include "pixels/indexed_to_argb.h"

#if defined(__x86_64__) || defined(__i386__)
#define BRINTO_X86_PATHS 1
#include <immintrin.h>
#else
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace {

// Rows of indices into pixels `scale` (1 or 2) times as large each way.
struct Rows {
    const std::uint8_t *indices;
    int indexPitch;
    std::uint8_t *argb;
    int argbPitch;
    int width;
    int height;
    int scale;
};

using RowsConverter = void (*)(const Rows &rows, const std::uint32_t *lookup);

// The second row of a doubled row: the first one copied.
void CopyRowBelow(std::uint8_t *row, int argbPitch, int pixels) {
    std::memcpy(row + argbPitch, row, static_cast<std::size_t>(pixels) * 4);
}

// ---- Portable: the pair table.

struct PairTable {
    bool built = false;
    std::uint32_t lookup[256];
    // pairs[second << 8 | first]: the pixels of index `first` followed by `second`,
    // as the two indices and the two pixels lie in memory (little-endian).
    std::uint64_t pairs[1 << 16];
};

PairTable pairTable;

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

// Four pixels from four indices held in the low 32 bits of `indices`.
__m128i FourPixels(const std::uint64_t *pairs, std::uint64_t indices) {
    return _mm_set_epi64x(static_cast<long long>(pairs[(indices >> 16) & 0xFFFF]),
                          static_cast<long long>(pairs[indices & 0xFFFF]));
}

void RowsPortable(const Rows &rows, const std::uint32_t *lookup) {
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
            for (; x + 8 <= rows.width; x += 8) {
                std::uint64_t eight;
                std::memcpy(&eight, indices + x, sizeof eight);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), FourPixels(pairs, eight));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x + 4),
                                 FourPixels(pairs, eight >> 32));
            }
            for (; x < rows.width; ++x) {
                out[x] = lookup[indices[x]];
            }
        }
        indices += rows.indexPitch;
        row += static_cast<std::ptrdiff_t>(rows.argbPitch) * rows.scale;
    }
}

#ifdef BRINTO_X86_PATHS

// ---- AVX-512 VBMI: byte planes looked up 64 indices at a time.

#define BRINTO_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))
// The steps of a row, inlined so that the tables stay in registers.
#define BRINTO_VBMI_STEP BRINTO_VBMI inline __attribute__((always_inline))

struct PlaneTable {
    bool built = false;
    std::uint32_t lookup[256];
    // planes[k][i]: byte k (blue, green, red, alpha in ARGB) of lookup[i].
    alignas(64) std::uint8_t planes[4][256];
    // Whether every entry has the same alpha (as every palette has): then that plane
    // needs no lookup.
    bool oneAlpha;
};

PlaneTable planeTable;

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

// The 32-bit elements of `from` at the places `places` names. (The unmasked intrinsic
// trips g++ 12's uninitialised-value warning.)
BRINTO_VBMI_STEP __m512i Permute(__m512i places, __m512i from) {
    return _mm512_maskz_permutexvar_epi32(0xFFFF, places, from);
}

// One plane's byte for each of 64 indices: the low seven bits pick among 128 entries
// of each half, the top bit picks the half.
BRINTO_VBMI_STEP __m512i PlaneBytes(const __m512i *quarters, __m512i indices, __mmask64 upper) {
    const __m512i lower = _mm512_permutex2var_epi8(quarters[0], indices, quarters[1]);
    const __m512i higher = _mm512_permutex2var_epi8(quarters[2], indices, quarters[3]);
    return _mm512_mask_blend_epi8(upper, lower, higher);
}

struct PlaneRegisters {
    __m512i quarters[16]; // four registers of 64 entries for each plane
    bool oneAlpha;
};

// 64 pixels of 64 indices, in four registers of 16 pixels in order. The interleaving
// unpacks work within 128-bit lanes, leaving register r's lane L with the pixels of
// indices 16L + 4r ..; the indices are first moved (4 x 4 groups of four, transposed)
// so that the pixels come out in order.
BRINTO_VBMI_STEP void Pixels64(const PlaneRegisters &planes, __m512i indices, __m512i *pixels) {
    const __m512i transpose =
        _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    indices = Permute(transpose, indices);
    const __mmask64 upper = _mm512_movepi8_mask(indices);
    const __m512i blue = PlaneBytes(planes.quarters, indices, upper);
    const __m512i green = PlaneBytes(planes.quarters + 4, indices, upper);
    const __m512i red = PlaneBytes(planes.quarters + 8, indices, upper);
    const __m512i alpha =
        planes.oneAlpha ? planes.quarters[12] : PlaneBytes(planes.quarters + 12, indices, upper);
    const __m512i blueGreenLow = _mm512_unpacklo_epi8(blue, green);
    const __m512i blueGreenHigh = _mm512_unpackhi_epi8(blue, green);
    const __m512i redAlphaLow = _mm512_unpacklo_epi8(red, alpha);
    const __m512i redAlphaHigh = _mm512_unpackhi_epi8(red, alpha);
    pixels[0] = _mm512_unpacklo_epi16(blueGreenLow, redAlphaLow);
    pixels[1] = _mm512_unpackhi_epi16(blueGreenLow, redAlphaLow);
    pixels[2] = _mm512_unpacklo_epi16(blueGreenHigh, redAlphaHigh);
    pixels[3] = _mm512_unpackhi_epi16(blueGreenHigh, redAlphaHigh);
}

// A register's 16 pixels doubled side by side, in two registers.
BRINTO_VBMI_STEP void Doubled(__m512i pixels, __m512i *both) {
    const __m512i low = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
    const __m512i high =
        _mm512_setr_epi32(8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15);
    both[0] = Permute(low, pixels);
    both[1] = Permute(high, pixels);
}

// A register's 16 pixels, each once or twice side by side (full stores: masked ones
// are slow on some processors).
BRINTO_VBMI_STEP void StoreAll(std::uint32_t *out, __m512i pixels, int scale) {
    if (scale == 1) {
        _mm512_storeu_si512(out, pixels);
        return;
    }
    __m512i both[2];
    Doubled(pixels, both);
    _mm512_storeu_si512(out, both[0]);
    _mm512_storeu_si512(out + 16, both[1]);
}

// The first `count` (0 to 16) pixels of a register, each once or twice side by side.
BRINTO_VBMI_STEP void StoreFirst(std::uint32_t *out, __m512i pixels, int count, int scale) {
    if (scale == 1) {
        _mm512_mask_storeu_epi32(out, static_cast<__mmask16>((1u << count) - 1), pixels);
        return;
    }
    __m512i both[2];
    Doubled(pixels, both);
    const int first = std::min(count * 2, 16);
    const int second = count * 2 - first;
    _mm512_mask_storeu_epi32(out, static_cast<__mmask16>((1u << first) - 1), both[0]);
    _mm512_mask_storeu_epi32(out + 16, static_cast<__mmask16>((1u << second) - 1), both[1]);
}

// The rows at one scale (1 or 2), a constant so that the stores unroll and the
// pixels stay in registers.
template <int Scale>
BRINTO_VBMI_STEP void RowsVbmiAt(const Rows &rows, const PlaneRegisters &planes) {
    const std::uint8_t *indices = rows.indices;
    std::uint8_t *row = rows.argb;
    const int width = rows.width;
    __m512i pixels[4];
    for (int y = 0; y < rows.height; ++y) {
        int x = 0;
        for (; x + 64 <= width; x += 64) {
            Pixels64(planes, _mm512_loadu_si512(indices + x), pixels);
#pragma GCC unroll 2
            for (int copy = 0; copy < Scale; ++copy) {
                auto *to =
                    reinterpret_cast<std::uint32_t *>(row + copy * rows.argbPitch) + x * Scale;
#pragma GCC unroll 4
                for (int r = 0; r < 4; ++r) {
                    StoreAll(to + 16 * Scale * r, pixels[r], Scale);
                }
            }
        }
        const int left = width - x;
        if (left > 0) {
            // The last indices by masked loads and stores: nothing past the row is read
            // or written.
            const __mmask64 mask = (__mmask64{1} << left) - 1;
            Pixels64(planes, _mm512_maskz_loadu_epi8(mask, indices + x), pixels);
            for (int copy = 0; copy < Scale; ++copy) {
                auto *to =
                    reinterpret_cast<std::uint32_t *>(row + copy * rows.argbPitch) + x * Scale;
                for (int r = 0; r < 4 && 16 * r < left; ++r) {
                    StoreFirst(to + 16 * Scale * r, pixels[r], std::min(16, left - 16 * r), Scale);
                }
            }
        }
        indices += rows.indexPitch;
        row += static_cast<std::ptrdiff_t>(rows.argbPitch) * Scale;
    }
}

BRINTO_VBMI void RowsVbmi(const Rows &rows, const std::uint32_t *lookup) {
    const PlaneTable &table = PlanesFor(lookup);
    PlaneRegisters planes;
    for (int k = 0; k < 4; ++k) {
        for (int q = 0; q < 4; ++q) {
            planes.quarters[k * 4 + q] = _mm512_load_si512(table.planes[k] + 64 * q);
        }
    }
    planes.oneAlpha = table.oneAlpha;
    if (planes.oneAlpha) {
        planes.quarters[12] = _mm512_set1_epi8(static_cast<char>(lookup[0] >> 24));
    }
    if (rows.scale == 2) {
        RowsVbmiAt<2>(rows, planes);
    } else {
        RowsVbmiAt<1>(rows, planes);
    }
}

#endif

bool Runs(ConversionPath path) {
#ifdef BRINTO_X86_PATHS
    // Asked while static objects are made, perhaps before the processor was read.
    __builtin_cpu_init();
#endif
    switch (path) {
    case ConversionPath::Portable:
        return true;
#ifdef BRINTO_X86_PATHS
    case ConversionPath::Avx512Vbmi:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi");
#else
    default:
        return false;
#endif
    }
    return false;
}

RowsConverter ConverterOf(ConversionPath path) {
#ifdef BRINTO_X86_PATHS
    return path == ConversionPath::Avx512Vbmi ? RowsVbmi : RowsPortable;
#else
    static_cast<void>(path); // the portable path is the only one
    return RowsPortable;
#endif
}

ConversionPath Fastest() {
    return Runs(ConversionPath::Avx512Vbmi) ? ConversionPath::Avx512Vbmi : ConversionPath::Portable;
}

ConversionPath current = Fastest();
RowsConverter convertRows = ConverterOf(current);

} // namespace

bool ConversionPathRuns(ConversionPath path) {
    return Runs(path);
}

bool UseConversionPath(ConversionPath path) {
    if (!Runs(path)) {
        return false;
    }
    current = path;
    convertRows = ConverterOf(path);
    return true;
}

ConversionPath CurrentConversionPath() {
    return current;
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
        convertRows(Rows{indices, indexPitch, row, argbPitch, width, height, scale}, lookup);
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
