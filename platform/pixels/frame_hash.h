// A 64-bit hash of a shown frame, to tell frames apart across runs and builds: the
// 8-bit indices, rows packed, and the 256 palette entries they were shown through. The
// same bytes give the same hash on every processor and build (plain integer
// arithmetic on little-endian words); a frame differing from another in one byte
// always differs in hash, and in more bytes all but surely.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

std::uint64_t HashBytes(const std::uint8_t *bytes, std::size_t size);

// width x height indices with rows packed, and 256 entries.
std::uint64_t FrameHash(const std::uint8_t *indices, int width, int height,
                        const PALETTEENTRY *palette);
