// PNG files through libpng: any maker's picture read as 8-bit red, green, blue and
// alpha, and a bitmap written as an indexed PNG with the shared colour table as its
// palette and the transparent index fully transparent.
#pragma once

#include "bitmap_file.h"

#include <cstdint>
#include <string>
#include <vector>

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // 4 bytes a pixel, row by row from the top
};

enum class PngRead {
    READ,       // `picture` holds the pixels
    OTHER_SIZE, // `picture` holds the file's size and no pixels
    BROKEN,     // `reason` says why
};

// Reads a PNG of any colour type with up to 8 bits a channel (palette entries, grey
// levels and transparency chunks expanded to red, green, blue and alpha) when it is
// `width` x `height` pixels.
PngRead DecodePng(const std::vector<std::uint8_t> &bytes, int width, int height,
                  RgbaPicture &picture, std::string &reason);

// An 8-bit palette PNG of the canvas: all 256 colours, TRANSPARENT_INDEX with alpha
// 0, every other entry opaque. Empty when libpng fails.
std::vector<std::uint8_t> EncodeIndexedPng(const Canvas &canvas, const ColorTable &colors);
