// The indexed PNG writer read back by libpng (which checks every chunk's CRC and the
// stream's Adler-32): the header says 8-bit palette, the palette is the one given, the
// pixels are the indices given, taken row by row at the pitch, for pictures whose data
// fits one stored block, fills one exactly, or spans several.
#include "web/indexed_png.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "case_name.h"

namespace {

struct Decoded {
    bool read = false;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    std::vector<png_color> palette;
    std::vector<std::uint8_t> indices;
};

struct Source {
    const std::vector<std::uint8_t> *bytes;
    std::size_t at;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t size) {
    Source &source = *static_cast<Source *>(png_get_io_ptr(png));
    if (source.at + size > source.bytes->size()) {
        png_error(png, "read past the end of the file");
    }
    std::memcpy(out, source.bytes->data() + source.at, size);
    source.at += size;
}

// The file as libpng reads it, with no transformation: the indices as stored.
Decoded Decode(const std::vector<std::uint8_t> &file) {
    Decoded decoded;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Source source{&file, 0};
    // libpng reports a broken file by jumping back here; nothing below needs unwinding.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Decoded{};
    }
    png_set_read_fn(png, &source, ReadBytes);
    png_read_info(png, info);
    png_get_IHDR(png, info, &decoded.width, &decoded.height, &decoded.bitDepth, &decoded.colourType,
                 nullptr, nullptr, nullptr);
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) != 0) {
        decoded.palette.assign(colours, colours + count);
    }
    decoded.indices.resize(static_cast<std::size_t>(decoded.width) * decoded.height);
    for (png_uint_32 y = 0; y < decoded.height; ++y) {
        png_read_row(png, decoded.indices.data() + static_cast<std::size_t>(y) * decoded.width,
                     nullptr);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    decoded.read = true;
    return decoded;
}

struct PictureCase {
    const char *name;
    int width;
    int height;
    int pitch;
};

class IndexedPngTest : public testing::TestWithParam<PictureCase> {};

TEST_P(IndexedPngTest, ReadsBackAsWritten) {
    const PictureCase &picture = GetParam();
    // Every index value, in an order that differs from row to row; the bytes past a
    // row's width are 0xEE, which no pixel may show.
    std::vector<std::uint8_t> memory(static_cast<std::size_t>(picture.pitch) * picture.height,
                                     0xEE);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            memory[static_cast<std::size_t>(y) * picture.pitch + x] =
                static_cast<std::uint8_t>((x * 7 + y * 13 + x * y) % 237);
        }
    }
    PALETTEENTRY palette[256];
    for (int i = 0; i < 256; ++i) {
        palette[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                                  static_cast<BYTE>(i * 37), 0};
    }

    const Decoded decoded =
        Decode(IndexedPng(memory.data(), picture.pitch, picture.width, picture.height, palette));

    ASSERT_TRUE(decoded.read);
    EXPECT_EQ(decoded.width, static_cast<png_uint_32>(picture.width));
    EXPECT_EQ(decoded.height, static_cast<png_uint_32>(picture.height));
    EXPECT_EQ(decoded.bitDepth, 8);
    EXPECT_EQ(decoded.colourType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(decoded.palette.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(decoded.palette[i].red, palette[i].peRed) << "entry " << i;
        EXPECT_EQ(decoded.palette[i].green, palette[i].peGreen) << "entry " << i;
        EXPECT_EQ(decoded.palette[i].blue, palette[i].peBlue) << "entry " << i;
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            ASSERT_EQ(decoded.indices[static_cast<std::size_t>(y) * picture.width + x],
                      memory[static_cast<std::size_t>(y) * picture.pitch + x])
                << "pixel " << x << ", " << y;
        }
    }
}

// A stored block holds 65535 bytes; each row is its width and a filter byte.
INSTANTIATE_TEST_SUITE_P(Sizes, IndexedPngTest,
                         testing::Values(PictureCase{"OnePixel", 1, 1, 1},
                                         PictureCase{"PitchBeyondTheRow", 5, 7, 16},
                                         PictureCase{"OneFullBlock", 254, 257, 254},
                                         PictureCase{"OneByteIntoASecondBlock", 255, 256, 255},
                                         PictureCase{"TheScreen", 640, 480, 640},
                                         PictureCase{"TallAndNarrow", 3, 40000, 4}),
                         CaseName());

TEST(IndexedPngEmptyTest, NoFileForNoPicture) {
    const std::uint8_t index = 0;
    PALETTEENTRY palette[256] = {};
    EXPECT_TRUE(IndexedPng(&index, 1, 0, 1, palette).empty());
    EXPECT_TRUE(IndexedPng(&index, 1, 1, 0, palette).empty());
}

} // namespace
