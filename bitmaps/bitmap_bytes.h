// Little-endian fields of bitmap headers, read from bytes the caller has checked.
#pragma once

#include <cstdint>

inline std::uint32_t ReadU16(const std::uint8_t *bytes) {
    return bytes[0] | (static_cast<std::uint32_t>(bytes[1]) << 8);
}

inline std::uint32_t ReadU32(const std::uint8_t *bytes) {
    return ReadU16(bytes) | (ReadU16(bytes + 2) << 16);
}
