// The present conversion with AVX-512 VBMI (x86-64, asked of the processor at run
// time): the 256-entry lookup split into its four byte planes, each held in four
// registers; 64 indices at a time pick their bytes from every plane (vpermi2b) and the
// planes interleave into 64 pixels, four 64-byte stores.
#include "pixels/indexed_to_argb_paths.h"

#ifdef BRINTO_PIXELS_X86
#include <immintrin.h>

#include <algorithm>

namespace pixels::avx512 {

namespace {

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

} // namespace

BRINTO_VBMI void ConvertRows(const Rows &rows, const std::uint32_t *lookup) {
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

} // namespace pixels::avx512
#endif
