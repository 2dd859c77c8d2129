// What the paths of the frame hash share (its lanes, blocks, segments and keys), and
// the AVX2 path (frame_hash_avx2.cpp) that frame_hash.cpp chooses on that path.
#pragma once

#include "pixels/cpu_features.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace pixels::hash {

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
inline constexpr Keys KEYS = MakeKeys();

using Lanes = std::array<std::uint64_t, LANES>;

using Lanes = std::array<std::uint64_t, LANES>;

} // namespace pixels::hash

#ifdef BRINTO_PIXELS_X86
namespace pixels::avx2 {
// The sums of `blocks` whole blocks into the lanes, segment by segment, as the
// portable path makes them.
BRINTO_AVX2 void HashSegments(hash::Lanes &lanes, const std::uint8_t *bytes, std::size_t blocks);
} // namespace pixels::avx2
#endif
