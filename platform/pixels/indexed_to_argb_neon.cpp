// The present conversion with NEON (64-bit ARM): the lookup's byte planes, 256 bytes
// each, are looked up 16 indices at a time by four table lookups of 64 bytes (the first
// for indices 0 to 63, each next one for the 64 after, an index out of a table's range
// keeping what was found), and vst4q interleaves the blue, green, red and alpha bytes
// into 16 pixels. The last indices of a row, fewer than 16, go through the lookup one
// by one.
#include "pixels/indexed_to_argb_paths.h"

#ifdef BRINTO_PIXELS_NEON
#include <arm_neon.h>

namespace pixels::neon {

namespace {

// One plane's byte for each of 16 indices.
uint8x16_t PlaneBytes(const std::uint8_t *plane, uint8x16_t indices) {
    const uint8x16_t step = vdupq_n_u8(64);
    uint8x16_t bytes = vqtbl4q_u8(vld1q_u8_x4(plane), indices);
    for (int quarter = 1; quarter < 4; ++quarter) {
        indices = vsubq_u8(indices, step);
        bytes = vqtbx4q_u8(bytes, vld1q_u8_x4(plane + 64 * quarter), indices);
    }
    return bytes;
}

// The four planes of 16 pixels, blue first.
uint8x16x4_t Pixels16(const PlaneTable &table, uint8x16_t alpha, const std::uint8_t *indices) {
    const uint8x16_t at = vld1q_u8(indices);
    return {{PlaneBytes(table.planes[0], at), PlaneBytes(table.planes[1], at),
             PlaneBytes(table.planes[2], at),
             table.oneAlpha ? alpha : PlaneBytes(table.planes[3], at)}};
}

// Each byte of every plane twice, the first 8 pixels' into `low`, the next 8's into
// `high`.
void Doubled(const uint8x16x4_t &pixels, uint8x16x4_t &low, uint8x16x4_t &high) {
    for (int k = 0; k < 4; ++k) {
        low.val[k] = vzip1q_u8(pixels.val[k], pixels.val[k]);
        high.val[k] = vzip2q_u8(pixels.val[k], pixels.val[k]);
    }
}

} // namespace

void ConvertRows(const Rows &rows, const std::uint32_t *lookup) {
    const PlaneTable &table = PlanesFor(lookup);
    const uint8x16_t alpha = vdupq_n_u8(static_cast<std::uint8_t>(lookup[0] >> 24));
    const std::uint8_t *indices = rows.indices;
    std::uint8_t *row = rows.argb;
    for (int y = 0; y < rows.height; ++y) {
        auto *out = reinterpret_cast<std::uint32_t *>(row);
        int x = 0;
        for (; x + 16 <= rows.width; x += 16) {
            const uint8x16x4_t pixels = Pixels16(table, alpha, indices + x);
            if (rows.scale == 2) {
                uint8x16x4_t low;
                uint8x16x4_t high;
                Doubled(pixels, low, high);
                vst4q_u8(reinterpret_cast<std::uint8_t *>(out + 2 * x), low);
                vst4q_u8(reinterpret_cast<std::uint8_t *>(out + 2 * x + 16), high);
            } else {
                vst4q_u8(reinterpret_cast<std::uint8_t *>(out + x), pixels);
            }
        }
        for (; x < rows.width; ++x) {
            for (int copy = 0; copy < rows.scale; ++copy) {
                out[x * rows.scale + copy] = lookup[indices[x]];
            }
        }
        if (rows.scale == 2) {
            CopyRowBelow(row, rows.argbPitch, rows.width * 2);
        }
        indices += rows.indexPitch;
        row += static_cast<std::ptrdiff_t>(rows.argbPitch) * rows.scale;
    }
}

} // namespace pixels::neon
#endif
