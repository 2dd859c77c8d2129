// The enlarged sharp rows with AVX2 (x86-64, asked of the processor at run time), in
// the portable path's layout (four lanes a destination pixel, sharp_scale_paths.h), 8
// destination pixels two registers of 16-bit lanes: each lane's pixel byte against the
// next pixel's weighed by one multiply-high-round (vpmulhrsw), as are the rows' mixes;
// a row's bytes packed from its two registers back into 8 pixels in order.
#include "pixels/sharp_scale_paths.h"

#ifdef BRINTO_PIXELS_X86
#include <immintrin.h>

namespace pixels::avx2 {

namespace {

// The destination pixels of one step, and its lanes.
constexpr int STEP = 8;
constexpr int STEP_LANES = 4 * STEP;

BRINTO_AVX2_STEP __m256i Lanes(const std::int16_t *from) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from));
}

// 16 bytes widened to 16-bit lanes.
BRINTO_AVX2_STEP __m256i Widened(const std::uint8_t *bytes) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes)));
}

// A step's 8 pixels into `out` from its two registers of mixes in 128ths (their
// rounding half added); only the first `pixels` of them.
BRINTO_AVX2_STEP void Store(std::uint32_t *out, __m256i low, __m256i high, int pixels) {
    const __m256i packed =
        _mm256_packus_epi16(_mm256_srai_epi16(low, MIX_BITS), _mm256_srai_epi16(high, MIX_BITS));
    // packus works within each 128-bit half: its quarters back in order.
    const __m256i bytes = _mm256_permute4x64_epi64(packed, 0xD8);
    if (pixels >= STEP) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), bytes);
        return;
    }
    const __m256i counts = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(pixels), counts);
    _mm256_maskstore_epi32(reinterpret_cast<int *>(out), mask, bytes);
}

} // namespace

void ExpandRow(const SharpTables &tables, std::int16_t *expanded, std::uint32_t *inside) {
    const int width = tables.across.dest;
    const auto *a = reinterpret_cast<const std::uint8_t *>(tables.firstPixels.data());
    const std::int16_t *shares = tables.laneShares.data();
    const __m256i rounding = _mm256_set1_epi16(ROUNDING);
    for (int x = 0; x < width; x += STEP) {
        const int lane = 4 * x;
        __m256i mixed[2];
        for (int h = 0; h < 2; ++h) {
            const int at = lane + 16 * h;
            const __m256i first = Widened(a + at);
            const __m256i next = Widened(a + at + 4);
            const __m256i difference = _mm256_slli_epi16(_mm256_sub_epi16(next, first), MIX_BITS);
            const __m256i weighed = _mm256_mulhrs_epi16(difference, Lanes(shares + at));
            mixed[h] = _mm256_add_epi16(
                _mm256_or_si256(_mm256_slli_epi16(first, MIX_BITS), rounding), weighed);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(expanded + at), mixed[h]);
        }
        if (inside != nullptr) {
            Store(inside + x, mixed[0], mixed[1], width - x);
        }
    }
}

void InsideRow(const std::int16_t *expanded, int width, std::uint32_t *out) {
    for (int x = 0; x < width; x += STEP) {
        const std::int16_t *lanes = expanded + static_cast<std::ptrdiff_t>(x) * 4;
        Store(out + x, Lanes(lanes), Lanes(lanes + STEP_LANES / 2), width - x);
    }
}

void EdgeRow(const std::int16_t *top, const std::int16_t *bottom, std::uint32_t topShare, int width,
             std::uint32_t *out) {
    const __m256i share = _mm256_set1_epi16(static_cast<std::int16_t>(topShare));
    __m256i mixed[2];
    for (int x = 0; x < width; x += STEP) {
        const std::ptrdiff_t lane = static_cast<std::ptrdiff_t>(x) * 4;
        for (int h = 0; h < 2; ++h) {
            const __m256i lower = Lanes(bottom + lane + 16 * h);
            const __m256i upper = Lanes(top + lane + 16 * h);
            mixed[h] =
                _mm256_add_epi16(lower, _mm256_mulhrs_epi16(_mm256_sub_epi16(upper, lower), share));
        }
        Store(out + x, mixed[0], mixed[1], width - x);
    }
}

} // namespace pixels::avx2

#endif
