// 8-bit indices through a palette into ARGB8888 pixels.
#include "sdl/indexed_to_argb.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(BuildArgbLookup, PacksEachEntryOpaqueAsRedGreenBlue) {
    PALETTEENTRY palette[256] = {};
    for (int i = 0; i < 256; ++i) {
        palette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7),
                      0x55};
    }
    std::uint32_t lookup[256];
    BuildArgbLookup(palette, lookup);
    EXPECT_EQ(lookup[0], 0xFF00FF00u);
    EXPECT_EQ(lookup[145], 0xFF916EF7u);
    EXPECT_EQ(lookup[255], 0xFFFF00F9u);
}

// Pitches wider than the rows on both sides: only width pixels of each row are
// written, the padding between rows stays as it was.
TEST(ConvertIndexedToArgb, ConvertsEveryRowAndTouchesNoPadding) {
    constexpr int width = 5, height = 3, indexPitch = 8, argbPitch = 7 * 4;
    std::uint32_t lookup[256];
    for (int i = 0; i < 256; ++i) {
        lookup[i] = 0xFF000000u | static_cast<std::uint32_t>(i) * 0x010101u;
    }
    std::vector<std::uint8_t> indices(indexPitch * height, 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            indices[y * indexPitch + x] = static_cast<std::uint8_t>(y * 16 + x);
        }
    }
    const std::uint32_t untouched = 0x12345678u;
    std::vector<std::uint32_t> argb(argbPitch / 4 * height, untouched);
    ConvertIndexedToArgb(indices.data(), indexPitch, lookup, argb.data(), argbPitch, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < argbPitch / 4; ++x) {
            SCOPED_TRACE(testing::Message() << "x " << x << " y " << y);
            const std::uint32_t want = x < width ? lookup[y * 16 + x] : untouched;
            EXPECT_EQ(argb[y * argbPitch / 4 + x], want);
        }
    }
}

} // namespace
