// 8-bit indices through a palette into ARGB8888.
#include "sdl/indexed_to_argb.h"

void BuildArgbLookup(const PALETTEENTRY *palette, std::uint32_t *lookup) {
    for (int i = 0; i < 256; ++i) {
        lookup[i] = 0xFF000000u | std::uint32_t{palette[i].peRed} << 16 |
                    std::uint32_t{palette[i].peGreen} << 8 | palette[i].peBlue;
    }
}

void ConvertIndexedToArgb(const std::uint8_t *indices, int indexPitch, const std::uint32_t *lookup,
                          void *argb, int argbPitch, int width, int height) {
    auto *row = static_cast<std::uint8_t *>(argb);
    for (int y = 0; y < height; ++y) {
        auto *out = reinterpret_cast<std::uint32_t *>(row);
        for (int x = 0; x < width; ++x) {
            out[x] = lookup[indices[x]];
        }
        indices += indexPitch;
        row += argbPitch;
    }
}
