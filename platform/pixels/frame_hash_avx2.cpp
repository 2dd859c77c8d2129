// The frame hash with AVX2 (x86-64, asked of the processor at run time): the portable
// path's sums made four lanes at a time.
#include "pixels/frame_hash_paths.h"

#ifdef BRINTO_PIXELS_X86
#include <immintrin.h>

namespace pixels::avx2 {

using hash::BLOCK;
using hash::KEYS;
using hash::SCRAMBLE;
using hash::SEGMENT_BLOCKS;

namespace {

// Four lanes take a block's four words: swapping the 64-bit halves of each 128-bit
// part pairs every word with its neighbour lane.
BRINTO_AVX2 __m256i Add(__m256i lanes, __m256i words, __m256i keys) {
    const __m256i keyed = _mm256_xor_si256(words, keys);
    const __m256i product = _mm256_mul_epu32(keyed, _mm256_srli_epi64(keyed, 32));
    const __m256i swapped = _mm256_shuffle_epi32(words, _MM_SHUFFLE(1, 0, 3, 2));
    return _mm256_add_epi64(lanes, _mm256_add_epi64(product, swapped));
}

// The 64-bit product with the 32-bit multiplier made of two 32-bit products.
BRINTO_AVX2 __m256i Scrambled(__m256i lanes, __m256i keys) {
    const __m256i multiplier = _mm256_set1_epi64x(SCRAMBLE);
    lanes = _mm256_xor_si256(_mm256_xor_si256(lanes, _mm256_srli_epi64(lanes, 47)), keys);
    const __m256i lowProduct = _mm256_mul_epu32(lanes, multiplier);
    const __m256i highProduct = _mm256_mul_epu32(_mm256_srli_epi64(lanes, 32), multiplier);
    return _mm256_add_epi64(lowProduct, _mm256_slli_epi64(highProduct, 32));
}

BRINTO_AVX2 __m256i Load(const void *at) {
    return _mm256_loadu_si256(static_cast<const __m256i *>(at));
}

} // namespace

// The portable path's sums, lanes 0-3 and 4-7 in two registers.
BRINTO_AVX2 void HashSegments(hash::Lanes &lanes, const std::uint8_t *bytes, std::size_t blocks) {
    __m256i low = Load(lanes.data());
    __m256i high = Load(lanes.data() + 4);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t place = b % SEGMENT_BLOCKS;
        low = Add(low, Load(bytes + b * BLOCK), Load(KEYS.block[place]));
        high = Add(high, Load(bytes + b * BLOCK + 32), Load(KEYS.block[place] + 4));
        if (place == SEGMENT_BLOCKS - 1) {
            low = Scrambled(low, Load(KEYS.scramble));
            high = Scrambled(high, Load(KEYS.scramble + 4));
        }
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(lanes.data()), low);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(lanes.data() + 4), high);
}

} // namespace pixels::avx2
#endif
