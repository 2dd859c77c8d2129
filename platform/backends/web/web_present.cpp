// The frame the canvas shows: only the rows whose indices changed since the last
// present go through the conversion (pixels/changed_rows.h, then
// pixels/indexed_to_argb.h with the lookup in the page's byte order), and the span
// they make is what the page puts.
#include "web/web_present.h"

#include "pixels/changed_rows.h"
#include "pixels/indexed_to_argb.h"

#include <cstddef>
#include <vector>

namespace {

std::vector<std::uint32_t> rgba;
pixels::ShownFrame shown; // the indices rgba was made from, and their palette
std::uint32_t rgbaLookup[256];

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

pixels::RowRange UpdateRgbaFrame(const std::uint8_t *indices, int pitch, int width, int height,
                                 const PALETTEENTRY *palette) {
    pixels::RowRange converted{0, 0};
    const bool whole =
        pixels::TakeFrame(shown, indices, pitch, width, height, palette, [&](int first, int end) {
            ConvertRows(indices, pitch, width, first, end);
            converted =
                pixels::RowRange{converted.first == converted.end ? first : converted.first, end};
        });
    if (whole) {
        rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        BuildRgbaLookup(palette);
        ConvertRows(indices, pitch, width, 0, height);
        converted = pixels::RowRange{0, height};
    }
    return converted;
}

const std::uint8_t *RgbaFrame() {
    return reinterpret_cast<const std::uint8_t *>(rgba.data());
}

IndexedFrame RgbaFrameIndices() {
    return IndexedFrame{shown.rows.indices.data(), shown.rows.width, shown.height, shown.palette};
}
