// The picture's indices as last shown, and the runs of rows a new frame changes. Most
// rows of a frame are the rows of the frame before (a still background, a small
// sprite moving over it): comparing indices costs far less than converting them, so
// the backends convert only the changed rows, in runs. Shared by the SDL window
// surface and the page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pixels {

struct ShownRows {
    std::vector<std::uint8_t> indices; // `width` bytes a row
    int width = 0;
};

// Whether two rows of `width` indices are equal, on the path the kernels take: the C
// library's memcmp, which is vectorised where it runs natively; in wasm it goes byte by
// byte, so there wasm SIMD compares 16 at a time.
bool RowsEqual(const std::uint8_t *a, const std::uint8_t *b, int width);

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
    int runStart = -1; // the first changed row of the run being gathered
    for (int y = 0; y <= height; ++y) {
        const bool differs =
            y < height &&
            !RowsEqual(indices + static_cast<std::ptrdiff_t>(y) * pitch,
                       shown.indices.data() + static_cast<std::size_t>(y) * shown.width,
                       shown.width);
        if (differs && runStart < 0) {
            runStart = y;
        } else if (!differs && runStart >= 0) {
            convert(runStart, y);
            KeepRows(shown, indices, pitch, runStart, y);
            runStart = -1;
        }
    }
}

} // namespace pixels
