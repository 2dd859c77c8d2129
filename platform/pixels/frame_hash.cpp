// Eight independent lanes over 64-byte blocks, each lane taking one word a block by
// an exclusive-or, a multiplication by an odd constant and a fold of its high half:
// each step is invertible, so one changed word always leaves its lane changed. The
// lanes run side by side, so the loop goes at the multiplier's rate.
#include "pixels/frame_hash.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "words are read little-endian");

namespace {

constexpr int LANES = 8;
constexpr std::uint64_t MULTIPLIER = 0x9E3779B97F4A7C15u;
constexpr std::uint64_t SEED = 0x243F6A8885A308D3u;

std::uint64_t Word(const std::uint8_t *at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

std::uint64_t Step(std::uint64_t lane, std::uint64_t word) {
    lane = (lane ^ word) * MULTIPLIER;
    return lane ^ (lane >> 32);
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
    std::uint64_t lanes[LANES];
    for (int i = 0; i < LANES; ++i) {
        lanes[i] = SEED + MULTIPLIER * static_cast<std::uint64_t>(i + 1);
    }
    std::size_t at = 0;
    for (; at + LANES * 8 <= size; at += LANES * 8) {
        for (int i = 0; i < LANES; ++i) {
            lanes[i] = Step(lanes[i], Word(bytes + at + 8 * static_cast<std::size_t>(i)));
        }
    }
    // The last words of a partial block, then the last bytes padded with zeros.
    int lane = 0;
    for (; at + 8 <= size; at += 8) {
        lanes[lane] = Step(lanes[lane], Word(bytes + at));
        ++lane;
    }
    if (at < size) {
        std::uint8_t last[8] = {};
        std::memcpy(last, bytes + at, size - at);
        lanes[lane] = Step(lanes[lane], Word(last));
    }
    std::uint64_t hash = Mix(size);
    for (std::uint64_t value : lanes) {
        hash = Step(hash, Mix(value));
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
