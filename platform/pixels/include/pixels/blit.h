// The pixel loops of the frame path: rectangle copies with and without a source
// colour key, and the colour fill. Rectangles are already checked by the caller;
// nothing here allocates.
#pragma once

#include <cstdint>

namespace pixels {

struct PixelRect {
    std::uint8_t *bits; // the top-left pixel of the rectangle
    int pitch;          // bytes from one row to the next
};

// Copies `rows` rows of `rowBytes` bytes; source and destination may overlap.
void CopyRows(PixelRect destination, const std::uint8_t *source, int sourcePitch, int rowBytes,
              int rows);

// Copies `width` x `rows` pixels, skipping source pixels equal to `key`, on the path
// the kernels take (cpu_features.h). Source and destination must not overlap.
void CopyRowsKeyed8(PixelRect destination, const std::uint8_t *source, int sourcePitch, int width,
                    int rows, std::uint8_t key);
void CopyRowsKeyed32(PixelRect destination, const std::uint8_t *source, int sourcePitch, int width,
                     int rows, std::uint32_t key);

// The keyed copy when source and destination are the same surface and may overlap.
void CopyRowsKeyedOverlapping(PixelRect destination, const std::uint8_t *source, int sourcePitch,
                              int width, int rows, int bytesPerPixel, std::uint32_t key);

void FillRows8(PixelRect destination, int width, int rows, std::uint8_t value);
void FillRows32(PixelRect destination, int width, int rows, std::uint32_t value);

} // namespace pixels
