// The bitmap reader: decoding of every supported depth and layout from resource and
// file bytes, refusal of malformed or unsupported input without reading outside it,
// nearest-neighbour scaling and pixel reads.
#include "dib.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A bitmap to build: pixel(x, y) is a palette index up to 8 bits, else 0x00RRGGBB.
struct Picture {
    int width = 5;
    int height = 3;
    int bitCount = 8;
    bool topDown = false;
    std::uint32_t headerSize = 40;
    std::uint32_t colorsUsed = 0;
};

std::uint32_t TableColor(std::uint32_t i) {
    return ((i * 3 + 1) & 0xFF) << 16 | ((i * 5 + 2) & 0xFF) << 8 | ((i * 7 + 3) & 0xFF);
}

std::uint32_t TableEntries(const Picture &p) {
    if (p.bitCount > 8) {
        return p.colorsUsed;
    }
    return p.colorsUsed == 0 ? 1u << p.bitCount : p.colorsUsed;
}

// Known pixels: indices cycle through the stored table, deep colours vary per channel.
std::uint32_t PixelValue(const Picture &p, int x, int y) {
    if (p.bitCount <= 8) {
        return static_cast<std::uint32_t>(x + 3 * y + 1) % TableEntries(p);
    }
    return static_cast<std::uint32_t>((x * 40 + 7) & 0xFF) << 16 |
           static_cast<std::uint32_t>((y * 70 + 9) & 0xFF) << 8 |
           static_cast<std::uint32_t>(((x + y) * 11 + 5) & 0xFF);
}

std::uint32_t ExpectedColor(const Picture &p, int x, int y) {
    const std::uint32_t value = PixelValue(p, x, y);
    return p.bitCount <= 8 ? TableColor(value) : value;
}

void PutU16(Bytes &b, std::size_t at, std::uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}

void PutU32(Bytes &b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = (v >> (8 * i)) & 0xFF;
    }
}

std::size_t StrideOf(const Picture &p) {
    return (p.width * p.bitCount + 31) / 32 * 4;
}

// Info header, colour table and rows (bottom-up unless topDown), as a resource holds them.
Bytes ResourceBytes(const Picture &p) {
    Bytes b(p.headerSize, 0);
    PutU32(b, 0, p.headerSize);
    PutU32(b, 4, p.width);
    PutU32(b, 8, p.topDown ? -p.height : p.height);
    PutU16(b, 12, 1);
    PutU16(b, 14, p.bitCount);
    PutU32(b, 32, p.colorsUsed);
    for (std::uint32_t i = 0; i < TableEntries(p); ++i) {
        const std::uint32_t c = TableColor(i);
        b.insert(b.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                           static_cast<std::uint8_t>(c >> 16), 0xAA});
    }
    const std::size_t stride = StrideOf(p);
    for (int stored = 0; stored < p.height; ++stored) {
        const int y = p.topDown ? stored : p.height - 1 - stored;
        Bytes row(stride, 0xEE); // padding and unused bits carry junk
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t v = PixelValue(p, x, y);
            if (p.bitCount <= 8) {
                const int bit = x * p.bitCount;
                const int shift = 8 - p.bitCount - bit % 8;
                const std::uint32_t mask = ((1u << p.bitCount) - 1) << shift;
                row[bit / 8] = static_cast<std::uint8_t>((row[bit / 8] & ~mask) | (v << shift));
            } else {
                std::uint8_t *px = &row[x * (p.bitCount / 8)];
                px[0] = v & 0xFF;
                px[1] = (v >> 8) & 0xFF;
                px[2] = (v >> 16) & 0xFF;
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

constexpr std::size_t kFileHeader = 14;

// A BMP file: file header, then the resource bytes; gap bytes of junk before the pixels.
Bytes FileBytes(const Picture &p, std::size_t gap = 0) {
    Bytes info = ResourceBytes(p);
    const std::size_t pixelStart = p.headerSize + TableEntries(p) * 4;
    info.insert(info.begin() + pixelStart, gap, 0x5A);
    Bytes b(kFileHeader, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 2, static_cast<std::uint32_t>(kFileHeader + info.size()));
    PutU32(b, 10, static_cast<std::uint32_t>(kFileHeader + pixelStart + gap));
    b.insert(b.end(), info.begin(), info.end());
    return b;
}

enum class Form { Resource, File };

const char *FormName(Form form) {
    return form == Form::Resource ? "resource" : "file";
}

// Decodes from a heap block of exactly the given bytes, so a read past it is caught.
bool Decode(Form form, const Bytes &bytes, Dib *dib) {
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size() + (bytes.empty())]);
    if (!bytes.empty()) {
        std::memcpy(exact.get(), bytes.data(), bytes.size());
    }
    return form == Form::Resource ? DibFromResource(exact.get(), bytes.size(), dib)
                                  : DibFromFile(exact.get(), bytes.size(), dib);
}

void ExpectPicture(const Dib &dib, const Picture &p) {
    ASSERT_EQ(dib.width, p.width);
    ASSERT_EQ(dib.height, p.height);
    ASSERT_EQ(dib.bitCount, p.bitCount);
    ASSERT_EQ(dib.stride, static_cast<int>(StrideOf(p)));
    ASSERT_EQ(dib.bits.size(), StrideOf(p) * p.height);
    if (p.bitCount <= 8) {
        ASSERT_EQ(dib.colors.size(), std::size_t{1} << p.bitCount);
        for (std::uint32_t i = 0; i < dib.colors.size(); ++i) {
            EXPECT_EQ(dib.colors[i], i < TableEntries(p) ? TableColor(i) : 0u) << "entry " << i;
        }
    } else {
        EXPECT_TRUE(dib.colors.empty());
    }
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            ASSERT_EQ(DibPixel(dib, x, y), ExpectedColor(p, x, y)) << "at " << x << "," << y;
        }
    }
}

// Each depth, both row orders, both forms: every pixel and table entry comes back.
struct DecodeCase {
    int bitCount;
    bool topDown;
    Form form;
};

class DibDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(DibDecode, GivesEveryPixelTopDown) {
    const DecodeCase c = GetParam();
    Picture p;
    p.bitCount = c.bitCount;
    p.topDown = c.topDown;
    p.width = 13; // odd width: rows need padding and end inside a byte
    p.height = 4;
    Dib dib;
    ASSERT_TRUE(Decode(c.form, c.form == Form::Resource ? ResourceBytes(p) : FileBytes(p), &dib));
    ExpectPicture(dib, p);
}

std::vector<DecodeCase> AllDecodeCases() {
    std::vector<DecodeCase> cases;
    for (int depth : {1, 4, 8, 24, 32}) {
        for (bool topDown : {false, true}) {
            for (Form form : {Form::Resource, Form::File}) {
                cases.push_back({depth, topDown, form});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Depths, DibDecode, testing::ValuesIn(AllDecodeCases()),
                         [](const testing::TestParamInfo<DecodeCase> &info) {
                             return std::to_string(info.param.bitCount) + "bit_" +
                                    (info.param.topDown ? "topdown_" : "bottomup_") +
                                    FormName(info.param.form);
                         });

// Colour tables shorter than the depth allows, longer headers, optional tables of deep
// bitmaps: the pixels are found right after whatever precedes them.
TEST(DibLayout, FindsTableAndPixelsAfterHeaderAndTable) {
    struct Case {
        const char *name;
        Picture picture;
    };
    const Case cases[] = {
        {"8-bit full table", {7, 3, 8, false, 40, 0}},
        {"8-bit 16 colours", {7, 3, 8, false, 40, 16}},
        {"8-bit 200 colours", {7, 3, 8, false, 40, 200}},
        {"8-bit 256 colours given", {7, 3, 8, false, 40, 256}},
        {"4-bit 3 colours", {7, 3, 4, true, 40, 3}},
        {"1-bit 1 colour", {9, 2, 1, false, 40, 1}},
        {"108-byte header", {7, 3, 8, false, 108, 0}},
        {"124-byte header, 16 colours", {7, 3, 8, true, 124, 16}},
        {"24-bit with a 2-entry table", {5, 3, 24, false, 40, 2}},
        {"32-bit with a 108-byte header", {5, 3, 32, false, 108, 0}},
        {"1x1", {1, 1, 8, false, 40, 0}},
    };
    for (const Case &c : cases) {
        for (Form form : {Form::Resource, Form::File}) {
            SCOPED_TRACE(std::string(c.name) + ", " + FormName(form));
            Dib dib;
            ASSERT_TRUE(Decode(
                form, form == Form::Resource ? ResourceBytes(c.picture) : FileBytes(c.picture),
                &dib));
            ExpectPicture(dib, c.picture);
        }
    }
}

// bfOffBits: honoured past the table, replaced by the table end when it points into the
// headers, and a file whose pixels do not fit at it is refused.
TEST(DibFile, PlacesPixelsByTheOffsetOrRefuses) {
    const Picture p{6, 3, 8, false, 40, 20};
    const std::size_t tableEnd = kFileHeader + 40 + 20 * 4;
    struct Case {
        const char *name;
        std::size_t gap;
        std::int64_t offset; // -1: as written by the builder
        bool accepted;
    };
    const Case cases[] = {
        {"gap before the pixels", 9, -1, true},
        {"offset 0", 0, 0, true},
        {"offset inside the info header", 0, 20, true},
        {"offset inside the table", 0, static_cast<std::int64_t>(tableEnd - 4), true},
        {"offset one past the real pixels", 0, static_cast<std::int64_t>(tableEnd + 1), false},
        {"offset at the end of the file", 0, -2, false},
        {"offset far outside", 0, 0x7FFFFFF0, false},
        {"offset 0xFFFFFFFF", 0, 0xFFFFFFFF, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = FileBytes(p, c.gap);
        if (c.offset == -2) {
            PutU32(bytes, 10, static_cast<std::uint32_t>(bytes.size()));
        } else if (c.offset >= 0) {
            PutU32(bytes, 10, static_cast<std::uint32_t>(c.offset));
        }
        Dib dib;
        ASSERT_EQ(Decode(Form::File, bytes, &dib), c.accepted);
        if (c.accepted) {
            ExpectPicture(dib, p);
        }
    }
}

// Every proper prefix of a valid bitmap is refused: inside the file header, the info
// header, the colour table, the pixels, and the last padding byte.
TEST(DibMalformed, RefusesEveryTruncation) {
    const Picture pictures[] = {
        {5, 3, 1, false, 40, 0},  {5, 3, 4, true, 40, 0},   {5, 3, 8, false, 40, 7},
        {5, 3, 24, false, 40, 0}, {5, 3, 32, true, 108, 0},
    };
    for (const Picture &p : pictures) {
        for (Form form : {Form::Resource, Form::File}) {
            const Bytes full = form == Form::Resource ? ResourceBytes(p) : FileBytes(p);
            for (std::size_t size = 0; size < full.size(); ++size) {
                SCOPED_TRACE(std::to_string(p.bitCount) + "-bit " + FormName(form) + " cut to " +
                             std::to_string(size) + " of " + std::to_string(full.size()));
                Dib dib;
                dib.width = 77;
                ASSERT_FALSE(Decode(form, Bytes(full.begin(), full.begin() + size), &dib));
                ASSERT_EQ(dib.width, 77) << "a refused input must leave the output alone";
            }
        }
    }
}

// Header fields that are lying, out of range or unsupported: each refused in both forms.
TEST(DibMalformed, RefusesBadHeaderFields) {
    struct Case {
        const char *name;
        int bitCount;
        std::size_t offset; // inside the info header
        int fieldBytes;     // 2 or 4
        std::uint32_t value;
    };
    const Case cases[] = {
        {"biSize 0", 8, 0, 4, 0},
        {"biSize 39", 8, 0, 4, 39},
        {"biSize past the data", 8, 0, 4, 40 + 256 * 4 + 8 * 3 + 1},
        {"biSize 0xFFFFFFFF", 8, 0, 4, 0xFFFFFFFF},
        {"width 0", 8, 4, 4, 0},
        {"width -1", 8, 4, 4, 0xFFFFFFFF},
        {"width 32768", 8, 4, 4, 32768},
        {"width 1<<30", 8, 4, 4, 1u << 30},
        {"width INT_MIN", 8, 4, 4, 0x80000000},
        {"height 0", 8, 8, 4, 0},
        {"height 32768", 8, 8, 4, 32768},
        {"height -32768", 8, 8, 4, static_cast<std::uint32_t>(-32768)},
        {"height INT_MIN", 8, 8, 4, 0x80000000},
        {"height INT_MAX", 8, 8, 4, 0x7FFFFFFF},
        {"planes 0", 8, 12, 2, 0},
        {"planes 2", 8, 12, 2, 2},
        {"bit count 0", 8, 14, 2, 0},
        {"bit count 2", 8, 14, 2, 2},
        {"bit count 16", 8, 14, 2, 16},
        {"bit count 64", 8, 14, 2, 64},
        {"RLE8", 8, 16, 4, 1},
        {"RLE4", 4, 16, 4, 2},
        {"BI_BITFIELDS", 32, 16, 4, 3},
        {"JPEG", 24, 16, 4, 4},
        {"PNG", 24, 16, 4, 5},
        {"compression 0xFFFFFFFF", 8, 16, 4, 0xFFFFFFFF},
        {"257 colours at 8 bits", 8, 32, 4, 257},
        {"17 colours at 4 bits", 4, 32, 4, 17},
        {"3 colours at 1 bit", 1, 32, 4, 3},
        {"0xFFFFFFFF colours at 8 bits", 8, 32, 4, 0xFFFFFFFF},
        {"table past the data at 24 bits", 24, 32, 4, 0xFFFFFFFF},
        {"table past the data at 32 bits", 32, 32, 4, 1000},
    };
    for (const Case &c : cases) {
        Picture p{8, 3, c.bitCount, false, 40, 0};
        for (Form form : {Form::Resource, Form::File}) {
            SCOPED_TRACE(std::string(c.name) + ", " + FormName(form));
            Bytes bytes = form == Form::Resource ? ResourceBytes(p) : FileBytes(p);
            const std::size_t at = (form == Form::File ? kFileHeader : 0) + c.offset;
            if (c.fieldBytes == 2) {
                PutU16(bytes, at, c.value);
            } else {
                PutU32(bytes, at, c.value);
            }
            Dib dib;
            EXPECT_FALSE(Decode(form, bytes, &dib));
        }
    }
}

// A V4 header with bit-field masks is refused, though its masks describe plain 32-bit.
TEST(DibMalformed, RefusesBitFieldsInALongHeader) {
    Picture p{4, 2, 32, false, 108, 0};
    Bytes bytes = ResourceBytes(p);
    PutU32(bytes, 16, 3);
    PutU32(bytes, 40, 0x00FF0000);
    PutU32(bytes, 44, 0x0000FF00);
    PutU32(bytes, 48, 0x000000FF);
    Dib dib;
    EXPECT_FALSE(Decode(Form::Resource, bytes, &dib));
}

TEST(DibMalformed, RefusesBadSignaturesAndNullArguments) {
    const Picture p;
    for (const char *signature : {"BA", "MB", "bm", "\0\0"}) {
        SCOPED_TRACE(signature);
        Bytes bytes = FileBytes(p);
        bytes[0] = signature[0];
        bytes[1] = signature[1];
        Dib dib;
        EXPECT_FALSE(Decode(Form::File, bytes, &dib));
    }
    const Bytes resource = ResourceBytes(p);
    const Bytes file = FileBytes(p);
    Dib dib;
    EXPECT_FALSE(DibFromResource(nullptr, resource.size(), &dib));
    EXPECT_FALSE(DibFromFile(nullptr, file.size(), &dib));
    EXPECT_FALSE(DibFromResource(resource.data(), resource.size(), nullptr));
    EXPECT_FALSE(DibFromFile(file.data(), file.size(), nullptr));
}

// Pixel data is capped at 64 MiB: exactly the cap decodes, one row more is refused
// even when the bytes are all there.
TEST(DibLimits, AcceptsPixelDataUpToTheCapOnly) {
    for (int height : {8192, 8193}) {
        SCOPED_TRACE(height);
        Picture p{8192, 1, 8, true, 40, 2};
        Bytes bytes = ResourceBytes(p);
        PutU32(bytes, 8, static_cast<std::uint32_t>(-height));
        bytes.resize(40 + 2 * 4 + std::size_t{8192} * height, 0);
        Dib dib;
        ASSERT_EQ(Decode(Form::Resource, bytes, &dib), height == 8192);
        if (height == 8192) {
            EXPECT_EQ(DibPixel(dib, 8191, 8191), TableColor(0));
            EXPECT_EQ(DibPixel(dib, 0, 0), ExpectedColor(p, 0, 0));
        }
    }
}

// Width and height are capped at 32767 each, whatever bytes are present.
TEST(DibLimits, AcceptsDimensionsUpTo32767Only) {
    struct Case {
        int width, height;
        bool accepted;
    };
    const Case cases[] = {
        {32767, 1, true}, {32768, 1, false}, {1, 32767, true}, {1, -32767, true}, {1, 32768, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Picture p{c.width, 1, 1, false, 40, 0};
        Bytes bytes = ResourceBytes(p);
        PutU32(bytes, 8, static_cast<std::uint32_t>(c.height));
        bytes.resize(40 + 2 * 4 + StrideOf(p) * (c.height < 0 ? -c.height : c.height), 0);
        Dib dib;
        EXPECT_EQ(Decode(Form::Resource, bytes, &dib), c.accepted);
    }
}

TEST(DibPixelRead, GivesZeroOutsideTheBitmap) {
    const Picture p{4, 3, 8, false, 40, 0};
    Dib dib;
    ASSERT_TRUE(Decode(Form::Resource, ResourceBytes(p), &dib));
    const int outside[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {INT_MIN, INT_MAX}};
    for (const auto &xy : outside) {
        SCOPED_TRACE(std::to_string(xy[0]) + "," + std::to_string(xy[1]));
        EXPECT_EQ(DibPixel(dib, xy[0], xy[1]), 0u);
    }
    EXPECT_EQ(DibPixel(Dib{}, 0, 0), 0u);
}

// Scaling keeps depth and colours and picks source pixel (x * sw / w, y * sh / h).
struct ScaleCase {
    int bitCount;
    int sourceWidth, sourceHeight;
    int width, height;
};

class DibScaling : public testing::TestWithParam<ScaleCase> {};

TEST_P(DibScaling, PicksNearestSourcePixels) {
    const ScaleCase c = GetParam();
    const Picture p{c.sourceWidth, c.sourceHeight, c.bitCount, false, 40, 0};
    Dib source;
    ASSERT_TRUE(Decode(Form::Resource, ResourceBytes(p), &source));
    const Dib scaled = DibScale(source, c.width, c.height);
    ASSERT_EQ(scaled.width, c.width);
    ASSERT_EQ(scaled.height, c.height);
    ASSERT_EQ(scaled.bitCount, c.bitCount);
    ASSERT_EQ(scaled.stride, (c.width * c.bitCount + 31) / 32 * 4);
    ASSERT_EQ(scaled.bits.size(), static_cast<std::size_t>(scaled.stride) * c.height);
    EXPECT_EQ(scaled.colors, source.colors);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const int sx = x * c.sourceWidth / c.width;
            const int sy = y * c.sourceHeight / c.height;
            ASSERT_EQ(DibPixel(scaled, x, y), ExpectedColor(p, sx, sy)) << "at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(UpAndDown, DibScaling,
                         testing::Values(ScaleCase{1, 5, 3, 17, 7}, ScaleCase{1, 13, 9, 4, 4},
                                         ScaleCase{1, 1, 1, 33, 2}, ScaleCase{4, 5, 3, 9, 10},
                                         ScaleCase{4, 11, 7, 3, 2}, ScaleCase{8, 7, 5, 3, 2},
                                         ScaleCase{8, 3, 2, 640, 480}, ScaleCase{8, 7, 5, 7, 5},
                                         ScaleCase{24, 5, 3, 11, 2}, ScaleCase{32, 6, 4, 3, 9}),
                         [](const testing::TestParamInfo<ScaleCase> &info) {
                             const ScaleCase &c = info.param;
                             return std::to_string(c.bitCount) + "bit_" +
                                    std::to_string(c.sourceWidth) + "x" +
                                    std::to_string(c.sourceHeight) + "_to_" +
                                    std::to_string(c.width) + "x" + std::to_string(c.height);
                         });

// Hand-worked rows: which source column each destination column shows.
TEST(DibScaleRows, RepeatsAndDropsColumnsAsExpected) {
    struct Case {
        int bitCount;
        std::vector<std::uint8_t> row; // the single source row, one index per pixel
        int width;
        std::vector<std::uint8_t> expected;
    };
    const Case cases[] = {
        {1, {1, 0, 1}, 6, {1, 1, 0, 0, 1, 1}},
        {1, {1, 0, 0, 1, 1, 0, 1, 0, 1}, 3, {1, 1, 1}},
        {4, {15, 2}, 5, {15, 15, 15, 2, 2}},
        {8, {10, 20, 30, 40}, 2, {10, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.bitCount) + "-bit row of " + std::to_string(c.row.size()));
        Dib source;
        source.width = static_cast<int>(c.row.size());
        source.height = 1;
        source.bitCount = c.bitCount;
        source.stride = (source.width * c.bitCount + 31) / 32 * 4;
        source.bits.assign(source.stride, 0);
        source.colors.resize(std::size_t{1} << c.bitCount);
        for (std::size_t i = 0; i < source.colors.size(); ++i) {
            source.colors[i] = 0x010203 * static_cast<std::uint32_t>(i);
        }
        for (std::size_t x = 0; x < c.row.size(); ++x) {
            const std::size_t bit = x * c.bitCount;
            source.bits[bit / 8] |= c.row[x] << (8 - c.bitCount - bit % 8);
        }
        const Dib scaled = DibScale(source, c.width, 1);
        ASSERT_EQ(scaled.width, c.width);
        for (int x = 0; x < c.width; ++x) {
            EXPECT_EQ(DibPixel(scaled, x, 0), 0x010203u * c.expected[x]) << "column " << x;
        }
    }
}

TEST(DibScaleRefusal, GivesAnEmptyBitmapForSizesOutsideTheLimits) {
    const Picture p{4, 3, 8, false, 40, 0};
    Dib source;
    ASSERT_TRUE(Decode(Form::Resource, ResourceBytes(p), &source));
    const int sizes[][2] = {{0, 3}, {3, 0}, {-1, 3}, {32768, 1}, {1, INT_MIN}, {32767, 32767}};
    for (const auto &wh : sizes) {
        SCOPED_TRACE(std::to_string(wh[0]) + "x" + std::to_string(wh[1]));
        const Dib scaled = DibScale(source, wh[0], wh[1]);
        EXPECT_EQ(scaled.width, 0);
        EXPECT_TRUE(scaled.bits.empty());
    }
    Dib shortBits = source;
    shortBits.bits.pop_back();
    EXPECT_EQ(DibScale(shortBits, 2, 2).width, 0);
    EXPECT_EQ(DibScale(Dib{}, 2, 2).width, 0);
}

} // namespace
