// Turning an 8-bit palettised picture into ARGB8888 pixels for presenting: a
// 256-entry lookup built from the palette, then the pixels row by row, two indices
// looked up at a time. Nothing is allocated.
#pragma once

#include <windows.h>

#include <cstdint>

// lookup[i] = 0xFFRRGGBB of palette[i], for all 256 entries.
void BuildArgbLookup(const PALETTEENTRY *palette, std::uint32_t *lookup);

// Converts width x height indices (rows indexPitch bytes apart) into ARGB8888
// pixels (rows argbPitch bytes apart). Keeps a 512 KiB table of index pairs derived
// from the last lookup it was given; a different lookup rebuilds it.
void ConvertIndexedToArgb(const std::uint8_t *indices, int indexPitch, const std::uint32_t *lookup,
                          void *argb, int argbPitch, int width, int height);
