// Eight 8-bit pixels at a time in a 64-bit word, in plain C++: which of them differ
// from a colour key, as whole bytes or as bits. The portable paths of the keyed copy
// and of the opaque spans build on it.
#pragma once

#include <cstdint>
#include <cstring>

namespace pixels {

// The key in every byte.
constexpr std::uint64_t KeyBytes(std::uint8_t key) {
    return 0x0101010101010101u * key;
}

inline std::uint64_t LoadEight(const std::uint8_t *p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// 0x01 in each byte of `word` that differs from its byte of `keys`, 0 elsewhere. The
// low seven bits of a byte are added apart from its top bit, so no carry reaches the
// next byte.
inline std::uint64_t OpaqueOnes(std::uint64_t word, std::uint64_t keys) {
    constexpr std::uint64_t LOW7 = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t x = word ^ keys;
    return ((((x & LOW7) + LOW7) | x) & ~LOW7) >> 7;
}

// 0xFF in each byte that differs from the key.
inline std::uint64_t OpaqueBytes(std::uint64_t word, std::uint64_t keys) {
    return OpaqueOnes(word, keys) * 0xFF;
}

// Bit i set where byte i differs from the key: the multiplication moves byte i's one
// to bit 56 + i, and no two of its products meet in the top byte.
inline std::uint8_t OpaqueBits(std::uint64_t word, std::uint64_t keys) {
    return static_cast<std::uint8_t>((OpaqueOnes(word, keys) * 0x0102040810204080u) >> 56);
}

} // namespace pixels
