// F10's picture as both backends write it: every index of the frame where it was, the
// palette as the screen showed it (the flags byte left out), and no file for a frame
// that has no pixels.
#include "case_name.h"
#include "picture/picture_file.h"
#include "png_read_back.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct FrameCase {
    const char *name;
    int width;
    int height;
};

const FrameCase frameCases[] = {
    {"TheGamesMode", 640, 480}, {"OnePixel", 1, 1}, {"OneRow", 300, 1},
    {"OneColumn", 1, 200},      {"OddWidth", 7, 5},
};

// An index that differs between neighbours, rows and columns, so that a row or a
// column out of place shows.
std::uint8_t IndexAt(int x, int y) {
    return static_cast<std::uint8_t>(x * 7 + y * 13 + (x ^ y));
}

// Every entry different in each channel, with a flags byte (0x04, no collapse) that
// must not show.
std::vector<PALETTEENTRY> Palette() {
    std::vector<PALETTEENTRY> palette(256);
    for (int i = 0; i < 256; ++i) {
        palette[static_cast<std::size_t>(i)] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                                                static_cast<BYTE>(i * 3), 0x04};
    }
    return palette;
}

class PicturePngTest : public testing::TestWithParam<FrameCase> {};

TEST_P(PicturePngTest, HoldsEveryIndexAndTheWholePalette) {
    const FrameCase &c = GetParam();
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(c.width * c.height));
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            indices[static_cast<std::size_t>(y * c.width + x)] = IndexAt(x, y);
        }
    }
    const std::vector<PALETTEENTRY> palette = Palette();
    const PngReadBack back = ReadPng(PicturePng(indices.data(), c.width, c.height, palette.data()));
    ASSERT_TRUE(back.read) << back.error;
    EXPECT_EQ(back.width, static_cast<png_uint_32>(c.width));
    EXPECT_EQ(back.height, static_cast<png_uint_32>(c.height));
    EXPECT_EQ(back.bitDepth, 8);
    EXPECT_EQ(back.colourType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(back.palette.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(back.palette[i].red, palette[i].peRed) << "entry " << i;
        ASSERT_EQ(back.palette[i].green, palette[i].peGreen) << "entry " << i;
        ASSERT_EQ(back.palette[i].blue, palette[i].peBlue) << "entry " << i;
    }
    ASSERT_EQ(back.rows.size(), static_cast<std::size_t>(c.height));
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            ASSERT_EQ(back.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)],
                      IndexAt(x, y))
                << "at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, PicturePngTest, testing::ValuesIn(frameCases), CaseName());

TEST(PicturePng, AFrameWithoutPixelsMakesNoFile) {
    const std::uint8_t index = 0;
    const std::vector<PALETTEENTRY> palette = Palette();
    for (const FrameCase c : {FrameCase{"NoWidth", 0, 480}, FrameCase{"NoHeight", 640, 0}}) {
        EXPECT_TRUE(PicturePng(&index, c.width, c.height, palette.data()).empty()) << c.name;
    }
}

} // namespace
