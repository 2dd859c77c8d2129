// Most rows of a frame are the rows of the frame before (a still background, a small
// sprite moving over it): comparing indices 16 at a time costs far less than looking
// each pixel up in the palette, so only changed rows, in runs, go through the
// conversion (the SDL backend's pair table, with the lookup in the page's byte order).
#include "web/web_present.h"

#include "sdl/indexed_to_argb.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

std::vector<std::uint32_t> rgba;
std::vector<std::uint8_t> shownIndices; // the indices rgba was made from
PALETTEENTRY shownPalette[256];
std::uint32_t rgbaLookup[256];
int shownWidth = 0;
int shownHeight = 0;

// 0xAABBGGRR: the bytes R, G, B, A in memory, as ImageData holds them.
void BuildRgbaLookup(const PALETTEENTRY *palette) {
    for (int i = 0; i < 256; ++i) {
        rgbaLookup[i] = 0xFF000000u | std::uint32_t{palette[i].peBlue} << 16 |
                        std::uint32_t{palette[i].peGreen} << 8 | palette[i].peRed;
    }
}

bool RowsEqual(const std::uint8_t *a, const std::uint8_t *b, int width) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + x));
        const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(left, right)) != 0xFFFF) {
            return false;
        }
    }
    return std::memcmp(a + x, b + x, static_cast<std::size_t>(width - x)) == 0;
}

void ConvertRows(const std::uint8_t *indices, int pitch, int width, int first, int end) {
    ConvertIndexedToArgb(indices + static_cast<std::ptrdiff_t>(first) * pitch, pitch, rgbaLookup,
                         rgba.data() + static_cast<std::size_t>(first) * width, width * 4, width,
                         end - first);
    for (int y = first; y < end; ++y) {
        std::memcpy(shownIndices.data() + static_cast<std::size_t>(y) * width,
                    indices + static_cast<std::ptrdiff_t>(y) * pitch,
                    static_cast<std::size_t>(width));
    }
}

} // namespace

void UpdateRgbaFrame(const std::uint8_t *indices, int pitch, int width, int height,
                     const PALETTEENTRY *palette) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    bool every = width != shownWidth || height != shownHeight ||
                 std::memcmp(shownPalette, palette, sizeof shownPalette) != 0;
    if (every) {
        rgba.resize(pixels);
        shownIndices.resize(pixels);
        shownWidth = width;
        shownHeight = height;
        std::memcpy(shownPalette, palette, sizeof shownPalette);
        BuildRgbaLookup(palette);
        ConvertRows(indices, pitch, width, 0, height);
        return;
    }
    int runStart = -1; // the first changed row of the run being gathered
    for (int y = 0; y <= height; ++y) {
        const bool changed =
            y < height &&
            !RowsEqual(indices + static_cast<std::ptrdiff_t>(y) * pitch,
                       shownIndices.data() + static_cast<std::size_t>(y) * width, width);
        if (changed && runStart < 0) {
            runStart = y;
        } else if (!changed && runStart >= 0) {
            ConvertRows(indices, pitch, width, runStart, y);
            runStart = -1;
        }
    }
}

const std::uint8_t *RgbaFrame() {
    return reinterpret_cast<const std::uint8_t *>(rgba.data());
}
