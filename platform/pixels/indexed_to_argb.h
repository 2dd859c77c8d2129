// Turning an 8-bit palettised picture into 32-bit pixels for presenting: a 256-entry
// lookup built from the palette, then the pixels row by row, as wide as the processor
// allows, scaled on the way where the screen is larger. Nothing is allocated.
#pragma once

#include <windows.h>

#include <cstdint>

// lookup[i] = 0xFFRRGGBB of palette[i], for all 256 entries.
void BuildArgbLookup(const PALETTEENTRY *palette, std::uint32_t *lookup);

// The ways of converting, chosen at start by what the processor runs (the fastest):
// `Portable` is the pair table with SSE2 stores (on x86, and on wasm's 128-bit vectors),
// `Avx512Vbmi` the byte planes on x86 with AVX-512 VBMI. Tests pick each in turn to
// compare it with the pair table.
enum class ConversionPath { Portable, Avx512Vbmi };
bool ConversionPathRuns(ConversionPath path);
// False, and nothing changed, where this processor cannot run `path`.
bool UseConversionPath(ConversionPath path);
ConversionPath CurrentConversionPath();

// Converts width x height indices (rows indexPitch bytes apart) into ARGB8888
// pixels (rows argbPitch bytes apart). Keeps tables derived from the last lookup it
// was given (up to 512 KiB on the portable path); a different lookup rebuilds them.
void ConvertIndexedToArgb(const std::uint8_t *indices, int indexPitch, const std::uint32_t *lookup,
                          void *argb, int argbPitch, int width, int height);

// The same into a picture `scale` times as large each way (scale >= 1): every index
// becomes a scale x scale square of its pixel, each row converted once and copied.
void ConvertIndexedScaled(const std::uint8_t *indices, int indexPitch, const std::uint32_t *lookup,
                          void *argb, int argbPitch, int width, int height, int scale);

// The same into a destination of any size (a screen smaller than the picture): each
// destination pixel takes the index under its place, nearest neighbour.
void ConvertIndexedResized(const std::uint8_t *indices, int indexPitch, const std::uint32_t *lookup,
                           void *argb, int argbPitch, int width, int height, int destWidth,
                           int destHeight);
