// 8-bit indices through a palette into ARGB8888 pixels.
#include "pixels/indexed_to_argb.h"

#include <gtest/gtest.h>

#include "each_path.h"

#include <cstdint>
#include <vector>

namespace {

using pixels::BuildArgbLookup;
using pixels::ConvertIndexedResized;
using pixels::ConvertIndexedScaled;
using pixels::ConvertIndexedToArgb;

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

// Rows wide enough for the eight-pixel steps and a tail, converted through one
// lookup and then another: every pixel follows the lookup of its own call, however
// the indices pair up, and the padding stays as it was.
TEST(ConvertIndexedToArgb, WideRowsFollowEachCallsLookup) {
    constexpr int width = 45, height = 4, indexPitch = 48, argbPitch = 46 * 4;
    std::vector<std::uint8_t> indices(indexPitch * height, 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            indices[y * indexPitch + x] = static_cast<std::uint8_t>(x * 37 + y * 101);
        }
    }
    std::uint32_t grey[256], mixed[256];
    for (std::uint32_t i = 0; i < 256; ++i) {
        grey[i] = 0xFF000000u | i * 0x010101u;
        mixed[i] = 0xFF000000u | (255 - i) << 16 | (i ^ 0x5A) << 8 | i;
    }
    const std::uint32_t untouched = 0x12345678u;
    std::vector<std::uint32_t> argb(argbPitch / 4 * height, untouched);
    for (const std::uint32_t *lookup : {grey, mixed, grey}) {
        ConvertIndexedToArgb(indices.data(), indexPitch, lookup, argb.data(), argbPitch, width,
                             height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < argbPitch / 4; ++x) {
                SCOPED_TRACE(testing::Message() << "lookup " << (lookup == grey ? "grey" : "mixed")
                                                << " x " << x << " y " << y);
                const std::uint32_t want =
                    x < width ? lookup[indices[y * indexPitch + x]] : untouched;
                ASSERT_EQ(argb[y * argbPitch / 4 + x], want);
            }
        }
    }
}

} // namespace

namespace {

// A small picture whose every pixel has its own index, and a lookup that tells them
// apart.
struct ScaleFixture {
    static constexpr int width = 11, height = 5, indexPitch = 16;
    std::uint8_t indices[indexPitch * height];
    std::uint32_t lookup[256];

    ScaleFixture() {
        for (int i = 0; i < indexPitch * height; ++i) {
            indices[i] = static_cast<std::uint8_t>(i * 3 + 1);
        }
        for (std::uint32_t i = 0; i < 256; ++i) {
            lookup[i] = 0xFF000000u | (i * 0x9E3779B1u >> 8);
        }
    }

    std::uint32_t At(int x, int y) const {
        return lookup[indices[y * indexPitch + x]];
    }
};

// Every index becomes a scale x scale square, rows past the picture's width keep
// what they held.
TEST(ConvertIndexedScaled, EachIndexCoversASquareOfTheScale) {
    const ScaleFixture picture;
    const std::uint32_t untouched = 0x12345678u;
    for (int scale : {1, 2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const int outWidth = picture.width * scale + 3; // padding at the end of each row
        std::vector<std::uint32_t> out(outWidth * picture.height * scale, untouched);
        ConvertIndexedScaled(picture.indices, picture.indexPitch, picture.lookup, out.data(),
                             outWidth * 4, picture.width, picture.height, scale);
        for (int y = 0; y < picture.height * scale; ++y) {
            for (int x = 0; x < outWidth; ++x) {
                SCOPED_TRACE(testing::Message() << "x " << x << " y " << y);
                const std::uint32_t want =
                    x < picture.width * scale ? picture.At(x / scale, y / scale) : untouched;
                ASSERT_EQ(out[y * outWidth + x], want);
            }
        }
    }
}

// Shrunk or stretched to any size, each destination pixel shows the index under it
// and nothing outside the destination is written.
TEST(ConvertIndexedResized, EachPixelTakesTheIndexUnderIt) {
    const ScaleFixture picture;
    const std::uint32_t untouched = 0x12345678u;
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{5, 2}, Size{11, 5}, Size{17, 9}, Size{1, 1}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        const int outWidth = size.width + 2;
        std::vector<std::uint32_t> out(outWidth * (size.height + 1), untouched);
        ConvertIndexedResized(picture.indices, picture.indexPitch, picture.lookup, out.data(),
                              outWidth * 4, picture.width, picture.height, size.width, size.height);
        for (int y = 0; y <= size.height; ++y) {
            for (int x = 0; x < outWidth; ++x) {
                SCOPED_TRACE(testing::Message() << "x " << x << " y " << y);
                const bool inside = x < size.width && y < size.height;
                const std::uint32_t want = inside ? picture.At(x * picture.width / size.width,
                                                               y * picture.height / size.height)
                                                  : untouched;
                ASSERT_EQ(out[y * outWidth + x], want);
            }
        }
    }
}

} // namespace

namespace {

// Each SIMD path this processor runs against the portable one, over a table of
// palettes and of shapes: widths around the paths' steps (8, 16, 64) with pitches odd
// and padded, then every width from 1 to 700; index rows starting at every offset
// within a word; scales 1 and 2. The same pixels, and nothing written past each row.
// Rows of 256 indices or more hold every palette entry.
TEST(ConversionPaths, EachPathThisProcessorRunsMatchesThePortableOne) {
    const PathGuard guard;
    std::uint32_t grey[256], mixed[256], high[256];
    for (std::uint32_t i = 0; i < 256; ++i) {
        grey[i] = 0xFF000000u | i * 0x010101u;
        mixed[i] = (i * 0x9E3779B1u) ^ (i << 24);
        high[i] = i < 128 ? 0xFF000000u : 0x00FFFFFFu ^ i; // the two halves apart
    }
    struct Shape {
        int width, height, indexPitch;
    };
    std::vector<Shape> shapes = {{1, 1, 1},     {7, 3, 9},     {8, 2, 8},    {15, 2, 17},
                                 {63, 3, 65},   {64, 2, 64},   {65, 3, 67},  {127, 2, 131},
                                 {129, 2, 129}, {200, 3, 203}, {640, 2, 641}};
    for (int width = 1; width <= 700; ++width) {
        shapes.push_back({width, 2, width + width % 3});
    }
    const std::uint32_t untouched = 0x12345678u;
    const std::vector<pixels::Path> paths = SimdPathsThatRun();
    for (pixels::Path path : paths) {
        for (std::size_t s = 0; s < shapes.size(); ++s) {
            const Shape shape = shapes[s];
            const std::size_t start = s % 4; // the first index's place in a word
            std::vector<std::uint8_t> buffer(start + static_cast<std::size_t>(shape.indexPitch) *
                                                         shape.height);
            for (std::size_t i = 0; i < buffer.size(); ++i) {
                buffer[i] = static_cast<std::uint8_t>(i * 151 + (i >> 3) * 7);
            }
            const std::uint8_t *indices = buffer.data() + start;
            for (const std::uint32_t *lookup : {grey, mixed, high}) {
                for (int scale : {1, 2}) {
                    SCOPED_TRACE(testing::Message()
                                 << "path " << pixels::PathName(path) << " width " << shape.width
                                 << " pitch " << shape.indexPitch << " scale " << scale);
                    const int outWidth = shape.width * scale + 5; // odd padding after a row
                    const std::size_t outSize =
                        static_cast<std::size_t>(outWidth) * shape.height * scale;
                    std::vector<std::uint32_t> want(outSize, untouched);
                    std::vector<std::uint32_t> got(outSize, untouched);
                    ASSERT_TRUE(pixels::UsePath(pixels::Path::Portable));
                    ConvertIndexedScaled(indices, shape.indexPitch, lookup, want.data(),
                                         outWidth * 4, shape.width, shape.height, scale);
                    ASSERT_TRUE(pixels::UsePath(path));
                    ConvertIndexedScaled(indices, shape.indexPitch, lookup, got.data(),
                                         outWidth * 4, shape.width, shape.height, scale);
                    ASSERT_EQ(got, want);
                    EXPECT_EQ(want[outWidth - 1], untouched);
                    EXPECT_EQ(want[shape.width * scale - 1],
                              lookup[indices[static_cast<std::size_t>(shape.width) - 1]]);
                }
            }
        }
    }
    if (paths.empty()) {
        GTEST_SKIP() << "this processor runs no SIMD path";
    }
}

} // namespace
