// The picture's PNG bytes and its file's name.
#include "picture/picture_file.h"

#include "png/png_writer.h"

#include <algorithm>
#include <cstdio>

std::vector<std::uint8_t> PicturePng(const std::uint8_t *indices, int width, int height,
                                     const PALETTEENTRY *palette) {
    // PALETTEENTRY has a fourth byte, peFlags, which is dropped here to pack plain RGB triples:
    // entry 2 fills bytes 6 to 8.
    std::uint8_t colours[256 * 3];
    for (int i = 0; i < 256; ++i) {
        colours[3 * i] = palette[i].peRed;
        colours[3 * i + 1] = palette[i].peGreen;
        colours[3 * i + 2] = palette[i].peBlue;
    }
    return EncodePng(PngImage{width, height, PngPixels::Indexed, indices,
                              static_cast<std::size_t>(width), colours, 256});
}

std::string PictureFileName(const std::tm &when, int attempt) {
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 202401.
    const int length = std::snprintf(
        name, sizeof name, BRINTO_GAME_FILE "-%04d%02d%02d-%02d%02d%02d", when.tm_year + 1900,
        when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    // snprintf returns a negative value on failure, which the cast would turn into a huge length;
    // clamping it to 0 gives an empty stem instead.
    std::string file(name, static_cast<std::size_t>(std::max(length, 0)));
    // An attempt of 1 or less gets the plain name.
    if (attempt > 1) {
        file += "-" + std::to_string(attempt);
    }
    return file + ".png";
}
