// The enlarged sharp rows with AVX-512 VBMI (x86-64, asked of the processor at run
// time), 16 destination pixels a register:
// - expanding: the two source pixels under each destination pixel and their shares
//   picked from 32 source pixels at once, byte plane by byte plane, as pairs of 16-bit
//   lanes (vpermi2b) that one multiply-add weighs (vpmaddwd), exact as the portable
//   step;
// - rounding and mixing: the planes' lanes worked in 32 bits and put back together
//   into pixels in order.
#include "pixels/sharp_scale_paths.h"

#ifdef BRINTO_PIXELS_X86
#include <immintrin.h>

namespace pixels::avx512 {

namespace {

#define BRINTO_VBMI_STEP BRINTO_VBMI inline __attribute__((always_inline))

// Shifts of every lane. (The unmasked intrinsics trip g++ 12's uninitialised-value
// warning.)
BRINTO_VBMI_STEP __m512i Up(__m512i lanes, unsigned bits) {
    return _mm512_maskz_slli_epi32(0xFFFF, lanes, bits);
}
BRINTO_VBMI_STEP __m512i Down(__m512i lanes, unsigned bits) {
    return _mm512_maskz_srli_epi32(0xFFFF, lanes, bits);
}

// The pixels of a block from its four planes, each lane's byte in its low 8 bits and
// nothing above.
BRINTO_VBMI_STEP __m512i Pixels(__m512i blue, __m512i green, __m512i red, __m512i alpha) {
    return _mm512_or_si512(_mm512_or_si512(blue, Up(green, 8)),
                           _mm512_or_si512(Up(red, 16), Up(alpha, 24)));
}

// The block's pixels into `out`, only the first `pixels` of them.
BRINTO_VBMI_STEP void Store(std::uint32_t *out, __m512i block, int pixels) {
    if (pixels >= SHARP_BLOCK) {
        _mm512_storeu_si512(out, block);
    } else {
        _mm512_mask_storeu_epi32(out, static_cast<__mmask16>((1u << pixels) - 1), block);
    }
}

BRINTO_VBMI_STEP __m512i Plane(const std::uint32_t *planes, int k) {
    return _mm512_loadu_si512(planes + k * SHARP_BLOCK);
}

} // namespace

void ExpandRow(const SharpTables &tables, const std::uint32_t *pixels, std::uint32_t *expanded) {
    // Bytes 0 and 2 of each lane: the two pixels' bytes, as 16-bit lanes.
    constexpr __mmask64 PAIRS = 0x5555555555555555u;
    const __m512i nextPlane = _mm512_set1_epi32(0x00010001);
    const int blocks = static_cast<int>(tables.blockBase.size());
    for (int b = 0; b < blocks; ++b) {
        const std::uint32_t *from = pixels + tables.blockBase[static_cast<std::size_t>(b)];
        const __m512i low = _mm512_loadu_si512(from);
        const __m512i high = _mm512_loadu_si512(from + SHARP_BLOCK);
        __m512i pick =
            _mm512_loadu_si512(tables.blockPick.data() + static_cast<std::size_t>(b) * SHARP_BLOCK);
        const __m512i shares = _mm512_loadu_si512(tables.blockShares.data() +
                                                  static_cast<std::size_t>(b) * SHARP_BLOCK);
        std::uint32_t *planes = expanded + static_cast<std::ptrdiff_t>(b) * EXPANDED_BLOCK;
        for (int k = 0; k < 4; ++k) {
            const __m512i pairs = _mm512_maskz_permutex2var_epi8(PAIRS, low, pick, high);
            _mm512_storeu_si512(planes + k * SHARP_BLOCK, _mm512_madd_epi16(pairs, shares));
            pick = _mm512_add_epi32(pick, nextPlane);
        }
    }
}

void InsideRow(const std::uint32_t *expanded, int width, std::uint32_t *out) {
    const __m512i half = _mm512_set1_epi32(WHOLE_SHARE >> 1);
    for (int x = 0; x < width; x += SHARP_BLOCK) {
        const std::uint32_t *planes = expanded + static_cast<std::ptrdiff_t>(x) * 4;
        __m512i bytes[4];
        for (int k = 0; k < 4; ++k) {
            bytes[k] = Down(_mm512_add_epi32(Plane(planes, k), half), SHARE_BITS);
        }
        Store(out + x, Pixels(bytes[0], bytes[1], bytes[2], bytes[3]), width - x);
    }
}

void EdgeRow(const std::uint32_t *top, const std::uint32_t *bottom, std::uint32_t topShare,
             int width, std::uint32_t *out) {
    const __m512i half = _mm512_set1_epi32(1 << (2 * SHARE_BITS - 1));
    const __m512i share = _mm512_set1_epi32(static_cast<int>(topShare));
    for (int x = 0; x < width; x += SHARP_BLOCK) {
        const std::uint32_t *t = top + static_cast<std::ptrdiff_t>(x) * 4;
        const std::uint32_t *b = bottom + static_cast<std::ptrdiff_t>(x) * 4;
        __m512i bytes[4];
        for (int k = 0; k < 4; ++k) {
            const __m512i lower = Plane(b, k);
            const __m512i mixed =
                _mm512_add_epi32(_mm512_add_epi32(Up(lower, SHARE_BITS), half),
                                 _mm512_mullo_epi32(_mm512_sub_epi32(Plane(t, k), lower), share));
            bytes[k] = Down(mixed, 2 * SHARE_BITS);
        }
        Store(out + x, Pixels(bytes[0], bytes[1], bytes[2], bytes[3]), width - x);
    }
}

} // namespace pixels::avx512

#endif
