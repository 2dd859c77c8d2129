// Eight 64-bit lanes over 64-byte blocks. Each word of a block is keyed with a key of
// its place among the blocks of a 1 KiB segment and adds the product of its two halves
// to its own lane and itself to its neighbour's, so that no word is lost whatever its
// product; at the end of each segment every lane is scrambled (a shift fold, its key
// and an odd multiplier), so that segments in another order give another hash. The
// lanes are combined at the end by invertible steps and a final mix.
#include "pixels/frame_hash.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "words are read little-endian");

namespace pixels {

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

std::uint64_t HashBytes(const std::uint8_t *bytes, std::size_t size) {
    Lanes lanes;
    for (int i = 0; i < LANES; ++i) {
        lanes[static_cast<std::size_t>(i)] = GOLDEN * static_cast<std::uint64_t>(i + 1);
    }
    const std::size_t blocks = size / BLOCK;
    SegmentsPlain(lanes, bytes, blocks);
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

} // namespace pixels
