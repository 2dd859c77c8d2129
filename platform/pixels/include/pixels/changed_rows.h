// The picture's indices as last shown, and the runs of rows a new frame changes. Most
// rows of a frame are the rows of the frame before (a still background, a small
// sprite moving over it): comparing indices costs far less than converting them, so
// the backends convert only the changed rows, in runs. Shared by the SDL present paths
// and the page.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pixels {

// Rows [first, end) of a frame; none when first == end.
struct RowRange {
    int first;
    int end;
};

struct ShownRows {
    std::vector<std::uint8_t> indices; // `width` bytes a row
    int width = 0;
};

// The end of a run of the frame's rows from `first` on (rows `pitch` bytes apart) that
// all differ from the rows shown (`changed`) or all equal them (not `changed`): the
// first row from `first` on that does not, or `height`. Rows are compared on the path the
// kernels take: by the C library's memcmp, which is vectorised where it runs natively;
// in wasm it goes byte by byte, so there wasm SIMD compares 16 indices at a time.
int EndOfRun(const ShownRows &shown, const std::uint8_t *indices, int pitch, int first, int height,
             bool changed);

// Takes rows [first, end) of the frame (rows `pitch` bytes apart) as shown.
inline void KeepRows(ShownRows &shown, const std::uint8_t *indices, int pitch, int first, int end) {
    for (int y = first; y < end; ++y) {
        std::memcpy(shown.indices.data() + static_cast<std::size_t>(y) * shown.width,
                    indices + static_cast<std::ptrdiff_t>(y) * pitch,
                    static_cast<std::size_t>(shown.width));
    }
}

// Calls convert(first, end) for every run of rows [first, end) of the frame's `height`
// rows that differ from those shown, and takes them as shown.
template <typename Convert>
void ConvertChangedRuns(ShownRows &shown, const std::uint8_t *indices, int pitch, int height,
                        Convert convert) {
    int y = EndOfRun(shown, indices, pitch, 0, height, false);
    while (y < height) {
        const int end = EndOfRun(shown, indices, pitch, y, height, true);
        convert(y, end);
        KeepRows(shown, indices, pitch, y, end);
        y = EndOfRun(shown, indices, pitch, end, height, false);
    }
}

// A frame as last shown: its indices and the palette they were shown through.
struct ShownFrame {
    ShownRows rows; // empty while nothing is shown
    int height = 0;
    PALETTEENTRY palette[256];
};

// Takes a frame (width x height indices, rows `pitch` bytes apart, through the 256
// entries of `palette`) as shown. Returns true when every row must be converted: nothing
// was shown, or the size or the palette differs (the frame is then kept whole);
// otherwise calls convert(first, end) for every run of rows that changed, as
// ConvertChangedRuns does.
template <typename Convert>
bool TakeFrame(ShownFrame &shown, const std::uint8_t *indices, int pitch, int width, int height,
               const PALETTEENTRY *palette, Convert convert) {
    const bool whole = shown.rows.indices.empty() || width != shown.rows.width ||
                       height != shown.height ||
                       std::memcmp(palette, shown.palette, sizeof shown.palette) != 0;
    if (!whole) {
        ConvertChangedRuns(shown.rows, indices, pitch, height, convert);
        return false;
    }
    shown.rows.width = width;
    shown.height = height;
    shown.rows.indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::memcpy(shown.palette, palette, sizeof shown.palette);
    KeepRows(shown.rows, indices, pitch, 0, height);
    return true;
}

} // namespace pixels
