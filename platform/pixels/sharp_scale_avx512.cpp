// The enlarged sharp rows with AVX-512 VBMI (x86-64, asked of the processor at run
// time), 16 destination pixels two registers of 16-bit lanes, two byte planes each
// (sharp_scale_paths.h):
// - expanding: the bytes of the two source pixels under each destination pixel picked
//   from 32 source pixels at once into the two bytes of 16-bit lanes (vpermi2b),
//   their difference taken by one multiply-add (vpmaddubsw) and weighed by one
//   multiply-high-round (vpmulhrsw);
// - rounding and mixing: the same on the kept expansions, the planes' bytes then put
//   back together into 16 pixels in order with one byte permute.
#include "pixels/sharp_scale_paths.h"

#ifdef BRINTO_PIXELS_X86
#include <immintrin.h>

namespace pixels::avx512 {

namespace {

constexpr __mmask32 ALL_LANES = 0xFFFFFFFFu;

// Shifts of every 16-bit lane. (The unmasked intrinsics trip g++ 12's
// uninitialised-value warning.)
BRINTO_VBMI_STEP __m512i Up(__m512i lanes, unsigned bits) {
    return _mm512_maskz_slli_epi16(ALL_LANES, lanes, bits);
}
BRINTO_VBMI_STEP __m512i Down(__m512i lanes, unsigned bits) {
    return _mm512_maskz_srai_epi16(ALL_LANES, lanes, bits);
}

// Each 16-bit lane halved.
BRINTO_VBMI_STEP __m512i Halved(__m512i lanes) {
    return _mm512_maskz_srli_epi16(ALL_LANES, lanes, 1);
}

// 32 bytes twice over.
BRINTO_VBMI_STEP __m512i Twice(const void *bytes) {
    return _mm512_maskz_broadcast_i64x4(0xFF,
                                        _mm256_loadu_si256(static_cast<const __m256i *>(bytes)));
}

// Where each byte of 16 pixels lies in a block's two registers of rounded planes: byte
// k of pixel i in the low byte of lane i of plane k.
struct Gather {
    alignas(64) std::uint8_t bytes[64];
    constexpr Gather() : bytes{} {
        for (int i = 0; i < SHARP_BLOCK; ++i) {
            for (int k = 0; k < 4; ++k) {
                bytes[4 * i + k] = static_cast<std::uint8_t>(2 * (k * SHARP_BLOCK + i));
            }
        }
    }
};
constexpr Gather GATHER;

// A block's 16 pixels into `out` from its two registers of mixes in 128ths (their
// rounding half added); only the first `pixels` of them.
BRINTO_VBMI_STEP void Store(std::uint32_t *out, __m512i low, __m512i high, int pixels) {
    const __m512i gather = _mm512_load_si512(GATHER.bytes);
    const __m512i block =
        _mm512_permutex2var_epi8(Down(low, MIX_BITS), gather, Down(high, MIX_BITS));
    if (pixels >= SHARP_BLOCK) {
        _mm512_storeu_si512(out, block);
    } else {
        _mm512_mask_storeu_epi32(out, static_cast<__mmask16>((1u << pixels) - 1), block);
    }
}

BRINTO_VBMI_STEP __m512i Half(const std::int16_t *planes, int half) {
    return _mm512_loadu_si512(planes + half * 2 * SHARP_BLOCK);
}

} // namespace

void ExpandRow(const SharpTables &tables, const std::uint32_t *pixels, std::int16_t *expanded,
               std::uint32_t *inside) {
    // Each 16-bit lane's first byte less its second.
    const __m512i difference = _mm512_set1_epi16(static_cast<std::int16_t>(0xFF01));
    // The byte of each plane, in the two registers of planes 0 and 1, 2 and 3.
    constexpr long long ONES = 0x0101010101010101;
    const __m512i planeBytes[2] = {_mm512_set_epi64(ONES, ONES, ONES, ONES, 0, 0, 0, 0),
                                   _mm512_set_epi64(3 * ONES, 3 * ONES, 3 * ONES, 3 * ONES,
                                                    2 * ONES, 2 * ONES, 2 * ONES, 2 * ONES)};
    // Each lane's second byte moved down to 128ths of a level, and the rounding half.
    const __m512i secondByte = _mm512_set1_epi16(0xFF << MIX_BITS);
    const __m512i rounding = _mm512_set1_epi16(ROUNDING);
    const int width = tables.across.dest;
    const int blocks = static_cast<int>(tables.blockBase.size());
    const int *bases = tables.blockBase.data();
    const std::uint16_t *picks = tables.blockPick.data();
    const std::int16_t *allShares = tables.blockShares.data();
    for (int b = 0; b < blocks; ++b) {
        const std::uint32_t *from = pixels + bases[b];
        const __m512i low = _mm512_loadu_si512(from);
        const __m512i high = _mm512_loadu_si512(from + SHARP_BLOCK);
        const std::size_t first = static_cast<std::size_t>(b) * SHARP_BLOCK;
        // The block's picks and shares, once for each of the two planes a register holds.
        const __m512i pick = Twice(picks + first);
        const __m512i shares = Twice(allShares + first);
        std::int16_t *planes = expanded + first * 4;
        __m512i mixed[2];
        for (int h = 0; h < 2; ++h) {
            // The two source pixels' bytes of each lane, the first's low.
            const __m512i pair =
                _mm512_permutex2var_epi8(low, _mm512_add_epi8(pick, planeBytes[h]), high);
            const __m512i weighed =
                _mm512_mulhrs_epi16(Up(_mm512_maddubs_epi16(pair, difference), MIX_BITS), shares);
            // (second byte << 7) | 64, one instruction: (a & b) | c.
            const __m512i second =
                _mm512_ternarylogic_epi32(Halved(pair), secondByte, rounding, 0xEA);
            mixed[h] = _mm512_add_epi16(second, weighed);
            _mm512_storeu_si512(planes + h * 2 * SHARP_BLOCK, mixed[h]);
        }
        if (inside != nullptr) {
            Store(inside + first, mixed[0], mixed[1], width - static_cast<int>(first));
        }
    }
}

void InsideRow(const std::int16_t *expanded, int width, std::uint32_t *out) {
    for (int x = 0; x < width; x += SHARP_BLOCK) {
        const std::int16_t *planes = expanded + static_cast<std::ptrdiff_t>(x) * 4;
        Store(out + x, Half(planes, 0), Half(planes, 1), width - x);
    }
}

void EdgeRow(const std::int16_t *top, const std::int16_t *bottom, std::uint32_t topShare, int width,
             std::uint32_t *out) {
    const __m512i share = _mm512_set1_epi16(static_cast<std::int16_t>(topShare));
    __m512i mixed[2];
    for (int x = 0; x < width; x += SHARP_BLOCK) {
        const std::int16_t *t = top + static_cast<std::ptrdiff_t>(x) * 4;
        const std::int16_t *b = bottom + static_cast<std::ptrdiff_t>(x) * 4;
        for (int h = 0; h < 2; ++h) {
            const __m512i lower = Half(b, h);
            mixed[h] = _mm512_add_epi16(
                lower, _mm512_mulhrs_epi16(_mm512_sub_epi16(Half(t, h), lower), share));
        }
        Store(out + x, mixed[0], mixed[1], width - x);
    }
}

} // namespace pixels::avx512

#endif
