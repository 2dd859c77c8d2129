// The 8-bit keyed copy with NEON (64-bit ARM): 16 pixels at a time, or two blocks of 8
// that may overlap for rows of 8 to 15; compare with the key, select the destination
// where equal.
#include "pixels/blit_paths.h"

#ifdef BRINTO_PIXELS_NEON
#include <arm_neon.h>

namespace pixels::neon {

namespace {

void Blend16(std::uint8_t *to, const std::uint8_t *from, uint8x16_t keys) {
    const uint8x16_t pixels = vld1q_u8(from);
    vst1q_u8(to, vbslq_u8(vceqq_u8(pixels, keys), vld1q_u8(to), pixels));
}

void Blend8(std::uint8_t *to, const std::uint8_t *from, uint8x8_t keys) {
    const uint8x8_t pixels = vld1_u8(from);
    vst1_u8(to, vbsl_u8(vceq_u8(pixels, keys), vld1_u8(to), pixels));
}

} // namespace

void CopyRowsKeyed8(PixelRect destination, const std::uint8_t *source, int sourcePitch, int width,
                    int rows, std::uint8_t key) {
    const uint8x16_t keys = vdupq_n_u8(key);
    KeyedRowsBy16(
        destination, source, sourcePitch, width, rows,
        [keys](std::uint8_t *to, const std::uint8_t *from) { Blend16(to, from, keys); },
        [keys](std::uint8_t *to, const std::uint8_t *from) {
            Blend8(to, from, vget_low_u8(keys));
        });
}

} // namespace pixels::neon
#endif
