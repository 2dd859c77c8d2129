// A picture of 8-bit palette indices as an indexed PNG file (colour type 3, 8 bits a
// pixel, the whole palette), kept simple: the image data goes into stored deflate
// blocks, uncompressed, so the file is about as large as the indices.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// The PNG file of width x height indices (rows `pitch` bytes apart) with the 256
// entries of `palette` as its colours; empty when a side is not positive.
std::vector<std::uint8_t> IndexedPng(const std::uint8_t *indices, int pitch, int width, int height,
                                     const PALETTEENTRY *palette);
