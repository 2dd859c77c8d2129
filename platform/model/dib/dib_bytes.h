// Untrusted bitmap bytes read as the platform reads a mapped file: every byte past
// the end reads as 0, so no offset or length a header claims can reach outside them.
#pragma once

#include <cstddef>
#include <cstdint>

struct DibBytes {
    const std::uint8_t *data = nullptr;
    std::size_t size = 0;

    std::uint32_t U8(std::uint64_t at) const {
        return at < size ? data[at] : 0;
    }
    std::uint32_t U16(std::uint64_t at) const {
        return U8(at) | (U8(at + 1) << 8);
    }
    std::uint32_t U32(std::uint64_t at) const {
        return U16(at) | (U16(at + 2) << 16);
    }
    // Copies `count` bytes from `at` into `out`, zeros where the bytes end.
    void Copy(std::uint64_t at, std::size_t count, std::uint8_t *out) const;
};
