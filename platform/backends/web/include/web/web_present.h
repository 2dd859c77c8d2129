// The frame the canvas shows, kept as RGBA beside the palette indices it was made
// from: a present converts only the rows whose indices changed since the last one
// (every row when the palette or the size changed), and the page puts only those.
#pragma once

#include <windows.h>

#include "pixels/changed_rows.h"

#include <cstdint>

// Brings the RGBA frame up to date with width x height indices (rows `pitch` bytes
// apart) through the 256 entries of `palette`, and returns the span from the first row
// it converted to the last (none when no row changed). Allocates only when the size
// changes.
pixels::RowRange UpdateRgbaFrame(const std::uint8_t *indices, int pitch, int width, int height,
                                 const PALETTEENTRY *palette);

// The RGBA frame (4 bytes a pixel, rows back to back), where it stays until the size
// changes.
const std::uint8_t *RgbaFrame();

// The indices the RGBA frame was made from (`width` bytes a row) and their palette;
// width and height 0 before the first frame.
struct IndexedFrame {
    const std::uint8_t *indices;
    int width;
    int height;
    const PALETTEENTRY *palette;
};
IndexedFrame RgbaFrameIndices();
