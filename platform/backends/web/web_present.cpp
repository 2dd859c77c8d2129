// The frame the canvas shows: only the rows whose indices changed since the last
// present go through the conversion (pixels/changed_rows.h, then
// pixels/indexed_to_argb.h with the lookup in the page's byte order), and the span
// they make is what the page puts.
#include "web/web_present.h"

#include "pixels/changed_rows.h"
#include "pixels/indexed_to_argb.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

std::vector<std::uint32_t> rgba;
pixels::ShownRows shownRows; // the indices rgba was made from
PALETTEENTRY shownPalette[256];
std::uint32_t rgbaLookup[256];
int shownHeight = 0;

// 0xAABBGGRR: the bytes R, G, B, A in memory, as ImageData holds them.
void BuildRgbaLookup(const PALETTEENTRY *palette) {
    for (int i = 0; i < 256; ++i) {
        rgbaLookup[i] = 0xFF000000u | std::uint32_t{palette[i].peBlue} << 16 |
                        std::uint32_t{palette[i].peGreen} << 8 | palette[i].peRed;
    }
}

void ConvertRows(const std::uint8_t *indices, int pitch, int width, int first, int end) {
    pixels::ConvertIndexedToArgb(indices + static_cast<std::ptrdiff_t>(first) * pitch, pitch,
                                 rgbaLookup, rgba.data() + static_cast<std::size_t>(first) * width,
                                 width * 4, width, end - first);
}

} // namespace

RowSpan UpdateRgbaFrame(const std::uint8_t *indices, int pitch, int width, int height,
                        const PALETTEENTRY *palette) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    bool every = width != shownRows.width || height != shownHeight ||
                 std::memcmp(shownPalette, palette, sizeof shownPalette) != 0;
    if (every) {
        rgba.resize(pixels);
        shownRows.indices.resize(pixels);
        shownRows.width = width;
        shownHeight = height;
        std::memcpy(shownPalette, palette, sizeof shownPalette);
        BuildRgbaLookup(palette);
        ConvertRows(indices, pitch, width, 0, height);
        pixels::KeepRows(shownRows, indices, pitch, 0, height);
        return RowSpan{0, height};
    }
    RowSpan converted{0, 0};
    pixels::ConvertChangedRuns(shownRows, indices, pitch, height, [&](int first, int end) {
        ConvertRows(indices, pitch, width, first, end);
        converted = RowSpan{converted.first == converted.end ? first : converted.first, end};
    });
    return converted;
}

const std::uint8_t *RgbaFrame() {
    return reinterpret_cast<const std::uint8_t *>(rgba.data());
}

IndexedFrame RgbaFrameIndices() {
    return IndexedFrame{shownRows.indices.data(), shownRows.width, shownHeight, shownPalette};
}
