// PNG files read back with libpng, without transformations, for the tests of the
// files the platform writes: the header's fields, the palette and the rows as stored.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

struct PngReadBack {
    bool read = false; // the whole file was read
    std::string error; // libpng's message where it was not
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    std::vector<png_color> palette; // empty without a PLTE chunk
    std::vector<std::vector<std::uint8_t>> rows;
};

PngReadBack ReadPng(const std::vector<std::uint8_t> &file);
