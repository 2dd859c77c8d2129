// Each committed file is a BMP file whose bytes after the file header are exactly the
// bitmap resource the game expects, and all four share one colour table.
#include "case_name.h"
#include "asset_file.h"
#include "imported.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

struct Format {
    const char *name;
    int width;
    int height;
    std::size_t fileSize;
};

const Format FORMATS[] = {{"BACKIMG", 640, 640, 410678},
                          {"STRINGS", 600, 96, 58678},
                          {"TITLE", 640, 480, 308278},
                          {"CHARA", 192, 112, 22582}};

class AssetFormat : public testing::TestWithParam<Format> {};

TEST_P(AssetFormat, FileHeaderInfoHeaderAndSize) {
    const Format &f = GetParam();
    const AssetFile &a = Asset(f.name);
    ASSERT_EQ(a.bytes.size(), f.fileSize);
    EXPECT_EQ(a.bytes[0], 'B');
    EXPECT_EQ(a.bytes[1], 'M');
    EXPECT_EQ(a.U32(2), f.fileSize);
    EXPECT_EQ(a.U32(10), PIXELS_OFFSET);
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(f.width * f.height);
    const struct {
        const char *field;
        std::size_t offset;
        int bytes;
        std::uint32_t expected;
    } fields[] = {{"biSize", 14, 4, 40},
                  {"biWidth", 18, 4, static_cast<std::uint32_t>(f.width)},
                  {"biHeight", 22, 4, static_cast<std::uint32_t>(f.height)},
                  {"biPlanes", 26, 2, 1},
                  {"biBitCount", 28, 2, 8},
                  {"biCompression", 30, 4, 0},
                  {"biSizeImage", 34, 4, pixelBytes},
                  {"biXPelsPerMeter", 38, 4, 0},
                  {"biYPelsPerMeter", 42, 4, 0},
                  {"biClrUsed", 46, 4, 0},
                  {"biClrImportant", 50, 4, 0}};
    for (const auto &field : fields) {
        SCOPED_TRACE(field.field);
        EXPECT_EQ(field.bytes == 2 ? a.U16(field.offset) : a.U32(field.offset), field.expected);
    }
    // Rows of exactly `width` bytes: the pixels fill the rest of the file.
    EXPECT_EQ(f.width % 4, 0);
    EXPECT_EQ(a.bytes.size() - PIXELS_OFFSET, pixelBytes);
}

TEST_P(AssetFormat, SharesTheColourTableOfBackimg) {
    const AssetFile &a = Asset(GetParam().name);
    const AssetFile &reference = Asset("BACKIMG");
    EXPECT_TRUE(std::equal(a.bytes.begin() + 54, a.bytes.begin() + PIXELS_OFFSET,
                           reference.bytes.begin() + 54));
}

INSTANTIATE_TEST_SUITE_P(Assets, AssetFormat, testing::ValuesIn(FORMATS), CaseName());

// The entries of the artwork's colours (the lettering, the ball, the bands, the
// prompt) are the generator's: a maker's palette, made with the asset tool, keeps
// only the others, and then BACKIMG, whose table the game takes, is imported.
TEST(ColourTable, HoldsTheFixedEntries) {
    const AssetFile &a = Asset("BACKIMG");
    const struct {
        int index;
        AssetRgb color;
        bool artwork;
    } fixed[] = {{0, {8, 5, 7}, false},        {25, {185, 196, 188}, true},
                 {112, {236, 3, 14}, true},    {128, {7, 4, 48}, false},
                 {140, {121, 134, 150}, true}, {145, {21, 141, 91}, false},
                 {240, {251, 254, 16}, true}};
    for (const auto &entry : fixed) {
        SCOPED_TRACE(entry.index);
        if (!entry.artwork || !Imported("BACKIMG")) {
            EXPECT_EQ(a.Color(entry.index), entry.color);
        }
    }
}

TEST(ColourTable, EntriesAreDistinctWithReservedBytesZero) {
    const AssetFile &a = Asset("BACKIMG");
    std::set<std::tuple<int, int, int>> seen;
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        const AssetRgb c = a.Color(i);
        EXPECT_TRUE(seen.insert({c.r, c.g, c.b}).second) << "repeats an earlier entry";
        EXPECT_EQ(a.Reserved(i), 0);
    }
}

} // namespace
