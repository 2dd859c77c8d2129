// The PNG writer's files read back with libpng: the size, the colour type, the palette
// and every pixel as given, across the edges of its stored blocks, and the same with
// the image data compressed by its zlib compressor; and the images it refuses to write.
#include "case_name.h"
#include "png_read_back.h"
#include "png/png_writer.h"
#include "png/zlib_stream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds images in memory, passes them to EncodePng and compares what ReadPng gets back from the
// file with the bytes that went in. With no second argument the image data is stored; with
// ZlibStream it is compressed, and with NoStream the compressor yields nothing. The parameterised
// cases run both the stored and the compressed way, while the refused images must give an empty
// file. This flag is the state shared between tests: NoStream sets it and nothing clears it by
// itself, so a test that reads it must reset it first.
bool deflateCalled = false;

// Stands in for a compressor that fails: it ignores its input, notes the call and returns no
// bytes.
std::vector<std::uint8_t> NoStream(const std::uint8_t *, std::size_t) {
    deflateCalled = true;
    return {};
}

// A 256-colour palette of distinct colours.
std::vector<std::uint8_t> Palette() {
    // Three bytes a colour, red, green, blue, 768 in all. Red alone makes each entry unique; the
    // other two expose swapped channels, as entry 2 is (2, 253, 14).
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < 256; ++i) {
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>(i * 7)});
    }
    return rgb;
}

// The pitch is the distance in bytes from one row to the next, so it may exceed the width but not
// fall below it.
struct IndexedCase {
    const char *name;
    int width, height;
    std::size_t pitch;
};

// Image data (each row with its filter byte) of exactly one stored block, of one
// byte more, of two whole blocks, and the screen's picture with a wider pitch.
const IndexedCase indexedCases[] = {
    {"OnePixel", 1, 1, 1},
    {"ExactlyOneBlock", 65534, 1, 65534},
    {"OneByteIntoTheSecondBlock", 65535, 1, 65535},
    {"TwoWholeBlocks", 65534, 2, 65534},
    {"BlockEdgeInsideARow", 1000, 70, 1000},
    {"ScreenWithAWiderPitch", 640, 480, 648},
};

class IndexedPngTest : public testing::TestWithParam<IndexedCase> {};

// Indices that repeat seldom, across the pitch's unused bytes too.
std::vector<std::uint8_t> Indices(const IndexedCase &c) {
    std::vector<std::uint8_t> indices(c.pitch * static_cast<std::size_t>(c.height));
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // i * 31 alone would repeat every 256 bytes once cut to a byte; i / 251 shifts the
        // pattern, so byte 256 is 1 where byte 0 is 0. A row or block copied from the wrong offset
        // then shows up.
        indices[i] = static_cast<std::uint8_t>(i * 31 + i / 251);
    }
    return indices;
}

TEST_P(IndexedPngTest, ReadsBackAsTheIndicesAndThePalette) {
    const IndexedCase &c = GetParam();
    const std::vector<std::uint8_t> indices = Indices(c);
    const std::vector<std::uint8_t> palette = Palette();
    const std::vector<std::uint8_t> file = EncodePng(PngImage{
        c.width, c.height, PngPixels::Indexed, indices.data(), c.pitch, palette.data(), 256});
    const PngReadBack back = ReadPng(file);
    ASSERT_TRUE(back.read) << back.error;
    EXPECT_EQ(back.width, static_cast<png_uint_32>(c.width));
    EXPECT_EQ(back.height, static_cast<png_uint_32>(c.height));
    EXPECT_EQ(back.bitDepth, 8);
    EXPECT_EQ(back.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(back.interlace, PNG_INTERLACE_NONE);
    // Has to stop the test on a mismatch, since the loop below indexes 256 entries.
    ASSERT_EQ(back.palette.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(back.palette[i].red, palette[3 * i]) << i;
        ASSERT_EQ(back.palette[i].green, palette[3 * i + 1]) << i;
        ASSERT_EQ(back.palette[i].blue, palette[3 * i + 2]) << i;
    }
    for (int y = 0; y < c.height; ++y) {
        // Rows start a pitch apart but only the width is compared: at 640 wide with pitch 648, row
        // 1 is bytes 648 to 1287, and the 8 after it must not reach the file.
        const std::uint8_t *given = indices.data() + static_cast<std::size_t>(y) * c.pitch;
        ASSERT_EQ(back.rows[static_cast<std::size_t>(y)],
                  std::vector<std::uint8_t>(given, given + c.width))
            << "row " << y;
    }
}

// Compressed, the file reads back as the stored one does.
TEST_P(IndexedPngTest, ReadsBackTheSameCompressed) {
    const IndexedCase &c = GetParam();
    const std::vector<std::uint8_t> indices = Indices(c);
    const std::vector<std::uint8_t> palette = Palette();
    const PngImage image{c.width,        c.height, PngPixels::Indexed, indices.data(), c.pitch,
                         palette.data(), 256};
    const PngReadBack stored = ReadPng(EncodePng(image));
    const PngReadBack compressed = ReadPng(EncodePng(image, ZlibStream));
    ASSERT_TRUE(stored.read) << stored.error;
    ASSERT_TRUE(compressed.read) << compressed.error;
    EXPECT_EQ(compressed.width, stored.width);
    EXPECT_EQ(compressed.height, stored.height);
    EXPECT_EQ(compressed.colourType, stored.colourType);
    ASSERT_EQ(compressed.palette.size(), stored.palette.size());
    for (std::size_t i = 0; i < stored.palette.size(); ++i) {
        ASSERT_EQ(compressed.palette[i].red, stored.palette[i].red) << i;
        ASSERT_EQ(compressed.palette[i].green, stored.palette[i].green) << i;
        ASSERT_EQ(compressed.palette[i].blue, stored.palette[i].blue) << i;
    }
    // The stored file is checked against the given indices in the test above, so matching it is
    // enough here.
    EXPECT_EQ(compressed.rows, stored.rows);
}

INSTANTIATE_TEST_SUITE_P(Sizes, IndexedPngTest, testing::ValuesIn(indexedCases), CaseName());

// A picture of flat colours, as an icon is, shrinks to a small share of its stored file.
TEST(CompressedPng, IsAFractionOfTheStoredFile) {
    std::vector<std::uint8_t> rgba(512 * 512 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        // i / 4 is the pixel and i % 4 its channel: the left 256 columns are (0, 40, 80, 120), the
        // right 256 all 255.
        rgba[i] = static_cast<std::uint8_t>((i / 4) % 512 < 256 ? 40 * (i % 4) : 255);
    }
    const PngImage image{512, 512, PngPixels::Rgba, rgba.data(), 512 * 4, nullptr, 0};
    const std::vector<std::uint8_t> compressed = EncodePng(image, ZlibStream);
    const PngReadBack back = ReadPng(compressed);
    ASSERT_TRUE(back.read) << back.error;
    EXPECT_EQ(back.rows[511], std::vector<std::uint8_t>(rgba.end() - 512 * 4, rgba.end()));
    // Stored, the rows alone take 512 * (1 + 2048) = 1,049,088 bytes, so the compressed file has
    // to stay near 21,000 or less.
    EXPECT_LT(compressed.size() * 50, EncodePng(image).size());
}

TEST(CompressedPng, IsNothingWhereTheCompressorGivesNothing) {
    const std::uint8_t rgba[4] = {1, 2, 3, 4};
    // An empty stream must give no file at all, not one lacking its image data.
    EXPECT_TRUE(EncodePng(PngImage{1, 1, PngPixels::Rgba, rgba, 4, nullptr, 0}, NoStream).empty());
}

// A palette of fewer colours than 256 is written as it is.
TEST(IndexedPng, KeepsAShortPalette) {
    const std::uint8_t indices[] = {0, 1, 1, 0};
    const std::uint8_t palette[] = {10, 20, 30, 40, 50, 60};
    const PngReadBack back =
        ReadPng(EncodePng(PngImage{2, 2, PngPixels::Indexed, indices, 2, palette, 2}));
    ASSERT_TRUE(back.read) << back.error;
    ASSERT_EQ(back.palette.size(), 2u);
    EXPECT_EQ(back.palette[1].red, 40);
    EXPECT_EQ(back.palette[1].blue, 60);
    EXPECT_EQ(back.rows[1], (std::vector<std::uint8_t>{1, 0}));
}

TEST(RgbaPng, ReadsBackAsTheChannels) {
    // Each row is 12 bytes of pixels and 4 of padding, hence the pitch of 16 and the second row at
    // byte 16. The pixel (9, 9, 9, 0) checks that colour survives under zero alpha.
    const std::uint8_t rgba[] = {1,   2,   3,   4,   5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0,
                                 255, 254, 253, 252, 9, 9, 9, 0, 7, 7,  7,  7,  0, 0, 0, 0};
    const PngReadBack back =
        ReadPng(EncodePng(PngImage{3, 2, PngPixels::Rgba, rgba, 16, nullptr, 0}));
    ASSERT_TRUE(back.read) << back.error;
    EXPECT_EQ(back.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_TRUE(back.palette.empty());
    EXPECT_EQ(back.rows[0], std::vector<std::uint8_t>(rgba, rgba + 12));
    EXPECT_EQ(back.rows[1], std::vector<std::uint8_t>(rgba + 16, rgba + 28));
}

struct RefusedCase {
    const char *name;
    PngImage image;
};

const std::uint8_t pixel[4] = {};
// Room for 257 whole colours, so PaletteOf257 is refused for its count and not for want of data.
const std::uint8_t colours[3 * 257] = {};

// The two largest cases both come to 2^30 bytes of pixels plus 2^14 filter bytes, just over the
// limit. The RGBA one gets there with a quarter of the width, at 4 bytes a pixel.
const RefusedCase refusedCases[] = {
    {"NoWidth", {0, 1, PngPixels::Indexed, pixel, 1, colours, 1}},
    {"NegativeHeight", {1, -1, PngPixels::Indexed, pixel, 1, colours, 1}},
    {"NoPixels", {1, 1, PngPixels::Indexed, nullptr, 1, colours, 1}},
    {"PitchShorterThanARow", {2, 1, PngPixels::Indexed, pixel, 1, colours, 1}},
    {"RgbaPitchShorterThanARow", {1, 1, PngPixels::Rgba, pixel, 3, nullptr, 0}},
    {"NoPalette", {1, 1, PngPixels::Indexed, pixel, 1, nullptr, 1}},
    {"EmptyPalette", {1, 1, PngPixels::Indexed, pixel, 1, colours, 0}},
    {"PaletteOf257", {1, 1, PngPixels::Indexed, pixel, 1, colours, 257}},
    // Claimed, never read: refused before a row is touched.
    {"ImageDataAbove1GiB", {1 << 16, 1 << 14, PngPixels::Indexed, pixel, 1 << 16, colours, 1}},
    {"RgbaAbove1GiB", {1 << 14, 1 << 14, PngPixels::Rgba, pixel, 1 << 16, nullptr, 0}},
};

class RefusedPngTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPngTest, WritesNothing) {
    EXPECT_TRUE(EncodePng(GetParam().image).empty());
    // Cleared for each case, as an earlier test in the same process may have left it set.
    deflateCalled = false;
    EXPECT_TRUE(EncodePng(GetParam().image, NoStream).empty());
    // The empty result above can't tell a refusal from NoStream's own empty answer; only the flag
    // shows that the image was turned down before compression.
    EXPECT_FALSE(deflateCalled) << "the compressor was given rows of an image refused";
}

INSTANTIATE_TEST_SUITE_P(Images, RefusedPngTest, testing::ValuesIn(refusedCases), CaseName());

} // namespace
