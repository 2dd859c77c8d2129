// Eight 64-bit lanes over 64-byte blocks. Each word of a block is keyed with a key of
// its place among the blocks of a 1 KiB segment and adds the product of its two halves
// to its own lane and itself to its neighbour's, so that no word is lost whatever its
// product; at the end of each segment every lane is scrambled (a shift fold, its key
// and an odd multiplier), so that segments in another order give another hash. The
// lanes are combined at the end by invertible steps and a final mix. The plain path
// runs everywhere; where the processor has AVX2 the same sums are made four lanes at
// a time.
#include "pixels/frame_hash.h"

#include "pixels/cpu_features.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BRINTO_HASH_AVX2 1
#endif

static_assert(std::endian::native == std::endian::little, "words are read little-endian");

namespace {

constexpr int LANES = 8;
constexpr std::size_t BLOCK = LANES * 8;
constexpr std::size_t SEGMENT_BLOCKS = 16;
constexpr std::uint64_t SCRAMBLE = 0x9E3779B1u;
constexpr std::uint64_t GOLDEN = 0x9E3779B97F4A7C15u;

// The keys: a word of each block place of a segment, and one a lane for the scramble.
constexpr std::uint64_t SplitMix(std::uint64_t &state) {
    std::uint64_t z = (state += GOLDEN);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}
struct Keys {
    std::uint64_t block[SEGMENT_BLOCKS][LANES];
    std::uint64_t scramble[LANES];
};
constexpr Keys MakeKeys() {
    Keys keys{};
    std::uint64_t state = 0x243F6A8885A308D3u;
    for (auto &block : keys.block) {
        for (std::uint64_t &key : block) {
            key = SplitMix(state);
        }
    }
    for (std::uint64_t &key : keys.scramble) {
        key = SplitMix(state);
    }
    return keys;
}
constexpr Keys KEYS = MakeKeys();

using Lanes = std::array<std::uint64_t, LANES>;

std::uint64_t Word(const std::uint8_t *at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void BlocksPlain(Lanes &lanes, const std::uint8_t *bytes, std::size_t blocks,
                 const std::uint64_t (*keys)[LANES]) {
    for (std::size_t b = 0; b < blocks; ++b) {
        for (int i = 0; i < LANES; ++i) {
            const std::uint64_t word = Word(bytes + b * BLOCK + 8 * static_cast<std::size_t>(i));
            const std::uint64_t keyed = word ^ keys[b][i];
            lanes[static_cast<std::size_t>(i ^ 1)] += word;
            lanes[static_cast<std::size_t>(i)] += (keyed & 0xFFFFFFFFu) * (keyed >> 32);
        }
    }
}

void ScramblePlain(Lanes &lanes) {
    for (int i = 0; i < LANES; ++i) {
        std::uint64_t &lane = lanes[static_cast<std::size_t>(i)];
        lane = (lane ^ (lane >> 47) ^ KEYS.scramble[i]) * SCRAMBLE;
    }
}

void SegmentsPlain(Lanes &lanes, const std::uint8_t *bytes, std::size_t blocks) {
    for (std::size_t done = 0; done < blocks; done += SEGMENT_BLOCKS) {
        const std::size_t count = std::min(SEGMENT_BLOCKS, blocks - done);
        BlocksPlain(lanes, bytes + done * BLOCK, count, KEYS.block);
        if (count == SEGMENT_BLOCKS) {
            ScramblePlain(lanes);
        }
    }
}

#ifdef BRINTO_HASH_AVX2
#define BRINTO_AVX2 __attribute__((target("avx2")))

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

// The plain path's sums, lanes 0-3 and 4-7 in two registers.
BRINTO_AVX2 void SegmentsAvx2(Lanes &lanes, const std::uint8_t *bytes, std::size_t blocks) {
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
#endif

std::uint64_t Step(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * GOLDEN;
    return hash ^ (hash >> 32);
}

// The final mix of a 64-bit value (every input bit reaching every output bit).
std::uint64_t Mix(std::uint64_t value) {
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDu;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53u;
    return value ^ (value >> 33);
}

} // namespace

std::uint64_t HashBytes(const std::uint8_t *bytes, std::size_t size, HashPath path) {
    Lanes lanes;
    for (int i = 0; i < LANES; ++i) {
        lanes[static_cast<std::size_t>(i)] = GOLDEN * static_cast<std::uint64_t>(i + 1);
    }
    const std::size_t blocks = size / BLOCK;
#ifdef BRINTO_HASH_AVX2
    if (path == HashPath::Avx2) {
        SegmentsAvx2(lanes, bytes, blocks);
    } else {
        SegmentsPlain(lanes, bytes, blocks);
    }
#else
    (void)path;
    SegmentsPlain(lanes, bytes, blocks);
#endif
    // The last bytes padded with zeros into a block of the next place.
    if (size % BLOCK != 0) {
        std::uint8_t last[BLOCK] = {};
        std::memcpy(last, bytes + blocks * BLOCK, size % BLOCK);
        BlocksPlain(lanes, last, 1, &KEYS.block[blocks % SEGMENT_BLOCKS]);
    }
    std::uint64_t hash = Mix(size);
    for (std::uint64_t lane : lanes) {
        hash = Step(hash, Mix(lane));
    }
    return Mix(hash);
}

HashPath BestHashPath() {
#ifdef BRINTO_HASH_AVX2
    return host::HasAvx2() ? HashPath::Avx2 : HashPath::Plain;
#else
    return HashPath::Plain;
#endif
}

std::uint64_t HashBytes(const std::uint8_t *bytes, std::size_t size) {
    static const HashPath best = BestHashPath();
    return HashBytes(bytes, size, best);
}

std::uint64_t FrameHash(const std::uint8_t *indices, int width, int height,
                        const PALETTEENTRY *palette) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::uint64_t hash = Mix(HashBytes(indices, pixels));
    hash = Step(hash, HashBytes(reinterpret_cast<const std::uint8_t *>(palette),
                                256 * sizeof(PALETTEENTRY)));
    hash = Step(hash, static_cast<std::uint64_t>(static_cast<std::uint32_t>(width)) << 32 |
                          static_cast<std::uint32_t>(height));
    return Mix(hash);
}
