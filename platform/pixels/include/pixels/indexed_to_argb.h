// Turning an 8-bit palettised picture into 32-bit pixels for presenting: a 256-entry
// lookup built from the palette, then the pixels row by row on the path the kernels
// take (cpu_features.h), scaled on the way where the screen is larger. Nothing is
// allocated.
#pragma once

#include <windows.h>

#include <cstdint>

namespace pixels {

// lookup[i] = 0xFFRRGGBB of palette[i], for all 256 entries.
void BuildArgbLookup(const PALETTEENTRY *palette, std::uint32_t *lookup);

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

} // namespace pixels
