// The bitmap reader: decoding of every depth, layout and compression from resource and
// file bytes, short data read as zeros, refusal of what the platform refuses, without
// reading outside the bytes; nearest-neighbour scaling and pixel reads.
#include "dib/dib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A bitmap to build: pixel(x, y) is a palette index up to 8 bits, else 0x00RRGGBB.
struct Picture {
    // Many cases fill this struct by position as {width, height, bitCount, topDown, headerSize,
    // colorsUsed}, so the order of the fields must stay.
    int width = 5;
    int height = 3;
    int bitCount = 8;
    bool topDown = false;
    // With 108 or 124 the builder leaves the additional header bytes 0 and puts the colour table
    // after them.
    std::uint32_t headerSize = 40;
    // As in the header field it is written to, 0 means a full table up to 8 bits and no table for
    // deeper pixels.
    std::uint32_t colorsUsed = 0;
};

// Gives 0x00RRGGBB; entry 0 is 0x010203 and entry 1 is 0x04070A. The factors are odd, so each
// channel takes 256 different values over 256 entries and no two entries match. Entry 0 is not
// black, which lets the tests tell a pixel of index 0 from a read that gave 0.
std::uint32_t TableColor(std::uint32_t i) {
    return ((i * 3 + 1) & 0xFF) << 16 | ((i * 5 + 2) & 0xFF) << 8 | ((i * 7 + 3) & 0xFF);
}

// The number of entries actually stored, which also fixes where the pixels begin: 8 bits with
// colorsUsed 0 gives 256, with 16 gives 16, and 24 bits with 2 gives 2.
std::uint32_t TableEntries(const Picture &p) {
    if (p.bitCount > 8) {
        return p.colorsUsed;
    }
    return p.colorsUsed == 0 ? 1u << p.bitCount : p.colorsUsed;
}

// Known pixels: indices cycle through the stored table, deep colours vary per channel.
std::uint32_t PixelValue(const Picture &p, int x, int y) {
    // The remainder keeps an index inside the stored table: at (2, 1) the sum is 6, which stays 6
    // with 16 entries and becomes 0 with 3. For deep pixels each channel is cut to a byte before
    // shifting, so none spills into its neighbour; (1, 0) gives 0x2F0910.
    if (p.bitCount <= 8) {
        return static_cast<std::uint32_t>(x + 3 * y + 1) % TableEntries(p);
    }
    return static_cast<std::uint32_t>((x * 40 + 7) & 0xFF) << 16 |
           static_cast<std::uint32_t>((y * 70 + 9) & 0xFF) << 8 |
           static_cast<std::uint32_t>(((x + y) * 11 + 5) & 0xFF);
}

// Up to 8 bits the value is an index and goes through the table; deeper, it is already the colour.
std::uint32_t ExpectedColor(const Picture &p, int x, int y) {
    const std::uint32_t value = PixelValue(p, x, y);
    return p.bitCount <= 8 ? TableColor(value) : value;
}

// Low byte first, as bitmap fields are stored. There is no bounds check, so the buffer must
// already reach at + 2.
void PutU16(Bytes &b, std::size_t at, std::uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}

// Negative numbers arrive as their two's complement: a height of -3 becomes 0xFFFFFFFD and is
// stored as FD FF FF FF. The buffer must already reach at + 4.
void PutU32(Bytes &b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = (v >> (8 * i)) & 0xFF;
    }
}

// Rows are padded to whole 4-byte units. 13 pixels at 1 bit give (13 + 31) / 32 * 4 = 4 bytes, and
// at 24 bits (312 + 31) / 32 * 4 = 40.
std::size_t StrideOf(const Picture &p) {
    return (p.width * p.bitCount + 31) / 32 * 4;
}

// Info header, colour table and rows (bottom-up unless topDown), as a resource holds them.
Bytes ResourceBytes(const Picture &p) {
    // Fields not written below stay 0, among them the compression at offset 16 (uncompressed) and
    // the image size at 20. Tests that need other values overwrite them in the finished bytes.
    Bytes b(p.headerSize, 0);
    PutU32(b, 0, p.headerSize);
    PutU32(b, 4, p.width);
    // A negative height is how the header says that the top row comes first.
    PutU32(b, 8, p.topDown ? -p.height : p.height);
    PutU16(b, 12, 1);
    PutU16(b, 14, p.bitCount);
    PutU32(b, 32, p.colorsUsed);
    for (std::uint32_t i = 0; i < TableEntries(p); ++i) {
        const std::uint32_t c = TableColor(i);
        // Entries are stored blue, green, red. The fourth byte is junk, which must not show up in
        // the top byte of a decoded colour.
        b.insert(b.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                           static_cast<std::uint8_t>(c >> 16), 0xAA});
    }
    const std::size_t stride = StrideOf(p);
    for (int stored = 0; stored < p.height; ++stored) {
        // Turns a position in the data into a picture row: with height 3 and bottom-up order,
        // stored row 0 is y = 2.
        const int y = p.topDown ? stored : p.height - 1 - stored;
        Bytes row(stride, 0xEE); // padding and unused bits carry junk
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t v = PixelValue(p, x, y);
            if (p.bitCount <= 8) {
                // The leftmost pixel sits in the highest bits of its byte. At 4 bits x = 1 gives
                // bit 4 and shift 0; at 1 bit x = 10 gives byte 1 and shift 5. The mask clears
                // just this pixel's bits of the junk fill, so unused bits at the row's end keep
                // it.
                const int bit = x * p.bitCount;
                const int shift = 8 - p.bitCount - bit % 8;
                const std::uint32_t mask = ((1u << p.bitCount) - 1) << shift;
                row[bit / 8] = static_cast<std::uint8_t>((row[bit / 8] & ~mask) | (v << shift));
            } else {
                // Bytes go blue, green, red. At 32 bits the fourth byte keeps the 0xEE fill, so a
                // reader that let it through would fail the colour checks.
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

// Size of the BMP file header; every offset inside the info header moves by this much in the file
// form.
constexpr std::size_t kFileHeader = 14;

// A BMP file: file header, then the resource bytes; gap bytes of junk before the pixels.
Bytes FileBytes(const Picture &p, std::size_t gap = 0) {
    Bytes info = ResourceBytes(p);
    // Counted from the info header, not from the file's start. The junk goes in exactly here,
    // between table and pixels.
    const std::size_t pixelStart = p.headerSize + TableEntries(p) * 4;
    info.insert(info.begin() + pixelStart, gap, 0x5A);
    Bytes b(kFileHeader, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 2, static_cast<std::uint32_t>(kFileHeader + info.size()));
    // The offset field counts from the start of the file. With 20 table entries and a gap of 9 it
    // is 14 + 120 + 9 = 143.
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
    // An empty input still gets one byte, so the decoder receives a usable pointer with size 0 and
    // has to refuse by the size.
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size() + (bytes.empty())]);
    // data() of an empty vector may be null, which memcpy does not allow even for 0 bytes.
    if (!bytes.empty()) {
        std::memcpy(exact.get(), bytes.data(), bytes.size());
    }
    return form == Form::Resource ? DibFromResource(exact.get(), bytes.size(), dib)
                                  : DibFromFile(exact.get(), bytes.size(), dib);
}

// A failed ASSERT here leaves just this helper, and the calling test goes on. The size checks come
// first because the loops below rely on them.
void ExpectPicture(const Dib &dib, const Picture &p) {
    ASSERT_EQ(dib.width, p.width);
    ASSERT_EQ(dib.height, p.height);
    ASSERT_EQ(dib.bitCount, p.bitCount);
    ASSERT_EQ(dib.stride, static_cast<int>(StrideOf(p)));
    ASSERT_EQ(dib.bits.size(), StrideOf(p) * p.height);
    if (p.bitCount <= 8) {
        // The decoded table has an entry for every index the depth can express, however few were
        // stored. For 4 bits with 3 colours that is 16 entries, of which 3 to 15 must be 0.
        ASSERT_EQ(dib.colors.size(), std::size_t{1} << p.bitCount);
        for (std::uint32_t i = 0; i < dib.colors.size(); ++i) {
            EXPECT_EQ(dib.colors[i], i < TableEntries(p) ? TableColor(i) : 0u) << "entry " << i;
        }
    } else {
        EXPECT_TRUE(dib.colors.empty());
    }
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // y counts from the top here whichever way the rows were stored, so one expectation
            // serves both orders.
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

// Every case uses the same 13 by 4 picture, so a failure in one case points to its depth, row
// order or container. At 1 bit a row fills 13 of 32 bits and the rest is junk.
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

// The full product of 5 depths, 2 row orders and 2 forms, 20 cases. Each combination occurs once,
// which keeps the test names made from them unique.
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
                             // Gives names such as 24bit_bottomup_file. GoogleTest takes letters,
                             // digits and underscores here and requires the names of a suite to
                             // differ.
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
    // What varies is where the pixels start. With a 40-byte header and 16 colours they are at 40 +
    // 16 * 4 = 104; a reader that assumed a full table would look at 1064. The 24-bit table of 2
    // entries has no use for the colours but still moves the pixels to 48.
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

// bfOffBits is where the pixels are, wherever it points; 0 means after the table.
// Pixels past the end of the file read as index 0.
TEST(DibFile, PlacesPixelsWhereTheOffsetSays) {
    // Rows are 8 bytes, so without a gap the file is 14 + 40 + 80 + 24 = 158 bytes long and its
    // table ends at 134.
    const Picture p{6, 3, 8, false, 40, 20};
    const std::size_t tableEnd = kFileHeader + 40 + 20 * 4;
    struct Case {
        const char *name;
        std::size_t gap;
        // -2 stands for the file's own length, which is known once the bytes are built. The type
        // is 64 bits wide so that 0xFFFFFFFF stays a positive offset and is not taken for -1.
        std::int64_t offset; // -1: as written by the builder
        bool picture;        // the picture, or every pixel entry 0
    };
    const Case cases[] = {
        {"gap before the pixels", 9, -1, true},
        {"offset 0", 0, 0, true},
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
        ASSERT_TRUE(Decode(Form::File, bytes, &dib));
        if (c.picture) {
            ExpectPicture(dib, p);
            continue;
        }
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                // Missing pixels are index 0 looked up in the table, 0x010203, and not black.
                ASSERT_EQ(DibPixel(dib, x, y), TableColor(0)) << "at " << x << "," << y;
            }
        }
    }
    // An offset inside the table shows the table's bytes as pixels.
    Bytes bytes = FileBytes(p);
    // Points at the last two table entries, 18 and 19. Rows are bottom-up, so those bytes become
    // the start of the bottom row.
    PutU32(bytes, 10, static_cast<std::uint32_t>(tableEnd - 8));
    Dib dib;
    ASSERT_TRUE(Decode(Form::File, bytes, &dib));
    const std::size_t bottomRow = tableEnd - 8;
    for (int x = 0; x < p.width; ++x) {
        // The six bytes are 0x81, 0x5C, 0x37, 0xAA, 0x88 and 0x61. All are 20 or more, past the
        // stored entries, so each pixel must read 0.
        const std::uint32_t index = bytes[bottomRow + x];
        EXPECT_EQ(DibPixel(dib, x, p.height - 1), index < 20 ? TableColor(index) : 0u) << x;
    }
}

// Cut anywhere, a bitmap either is refused (its size or depth not yet read) or keeps
// every table entry and row that lies wholly inside what is left; the rest reads 0.
TEST(DibMalformed, ShortInputKeepsWhatIsThere) {
    const Picture pictures[] = {
        {5, 3, 1, false, 40, 0},  {5, 3, 4, true, 40, 0},   {5, 3, 8, false, 40, 7},
        {5, 3, 24, false, 40, 0}, {5, 3, 32, true, 108, 0},
    };
    for (const Picture &p : pictures) {
        for (Form form : {Form::Resource, Form::File}) {
            const Bytes full = form == Form::Resource ? ResourceBytes(p) : FileBytes(p);
            // Start of the info header within the bytes: 14 in a file, 0 in a resource. The
            // positions below build on it.
            const std::size_t info = form == Form::File ? kFileHeader : 0;
            const std::size_t tableAt = info + p.headerSize;
            const std::size_t pixelsAt = tableAt + TableEntries(p) * 4;
            Dib whole;
            ASSERT_TRUE(Decode(form, full, &whole));
            // Tries every length from 0 to one byte short of the whole, so each header field,
            // table entry and row is cut at each of its bytes.
            for (std::size_t size = 0; size < full.size(); ++size) {
                SCOPED_TRACE(std::to_string(p.bitCount) + "-bit " + FormName(form) + " cut to " +
                             std::to_string(size) + " of " + std::to_string(full.size()));
                Dib dib;
                // A marker to show whether a refused decode has written to the output.
                dib.width = 77;
                // The bit count's low byte is the last field a bitmap needs.
                const bool accepted = size > info + 14 && (form == Form::Resource || size >= 2);
                // The bit count is at offset 14 of the info header, so a resource of 14 bytes is
                // refused and one of 15 accepted; for a file the limit lies between 28 and 29.
                ASSERT_EQ(Decode(form, Bytes(full.begin(), full.begin() + size), &dib), accepted);
                if (!accepted) {
                    ASSERT_EQ(dib.width, 77) << "a refused input must leave the output alone";
                    continue;
                }
                ASSERT_EQ(dib.width, p.width);
                for (std::size_t i = 0; i < dib.colors.size(); ++i) {
                    // An entry split by the cut falls in neither branch and is left unchecked. Cut
                    // to 42 with the table at 40, entry 0 has two of its bytes and is skipped,
                    // while entry 1 must be 0.
                    if (tableAt + 4 * (i + 1) <= size) {
                        ASSERT_EQ(dib.colors[i], whole.colors[i]) << "entry " << i;
                    } else if (tableAt + 4 * i >= size) {
                        ASSERT_EQ(dib.colors[i], 0u) << "entry " << i;
                    }
                }
                for (int y = 0; y < p.height; ++y) {
                    const int stored = p.topDown ? y : p.height - 1 - y;
                    // Rows that are not wholly there are skipped. A whole row implies a whole
                    // table, since the table comes first, so its colours can be compared with the
                    // uncut decode.
                    if (pixelsAt + StrideOf(p) * (stored + 1) > size) {
                        continue;
                    }
                    for (int x = 0; x < p.width; ++x) {
                        ASSERT_EQ(DibPixel(dib, x, y), DibPixel(whole, x, y)) << x << "," << y;
                    }
                }
            }
        }
    }
}

// Header fields the platform refuses: each refused in both forms.
TEST(DibMalformed, RefusesBadHeaderFields) {
    struct Case {
        const char *name;
        int bitCount;
        std::size_t offset; // inside the info header
        int fieldBytes;     // 2 or 4
        std::uint32_t value;
    };
    // Each case overwrites one field of a bitmap that is otherwise good, so that field alone
    // accounts for the refusal. The size past the data is 40 + 1024 + 24 + 1 = 1089, one more than
    // the 1088 bytes from the info header to the end.
    const Case cases[] = {
        {"biSize 0", 8, 0, 4, 0},
        {"biSize 16", 8, 0, 4, 16},
        {"biSize 39", 8, 0, 4, 39},
        {"biSize 52", 8, 0, 4, 52},
        {"biSize 56", 8, 0, 4, 56},
        {"biSize 64", 8, 0, 4, 64},
        {"biSize past the data", 8, 0, 4, 40 + 256 * 4 + 8 * 3 + 1},
        {"biSize 0xFFFFFFFF", 8, 0, 4, 0xFFFFFFFF},
        {"width 0", 8, 4, 4, 0},
        {"width -1", 8, 4, 4, 0xFFFFFFFF},
        {"width 1<<30", 8, 4, 4, 1u << 30},
        {"width INT_MIN", 8, 4, 4, 0x80000000},
        {"height 0", 8, 8, 4, 0},
        {"height INT_MIN", 8, 8, 4, 0x80000000},
        {"height INT_MAX", 8, 8, 4, 0x7FFFFFFF},
        {"planes 0", 8, 12, 2, 0},
        {"bit count 0", 8, 14, 2, 0},
        {"bit count 2", 8, 14, 2, 2},
        {"bit count 3", 8, 14, 2, 3},
        {"bit count 64", 8, 14, 2, 64},
    };
    for (const Case &c : cases) {
        Picture p{8, 3, c.bitCount, false, 40, 0};
        for (Form form : {Form::Resource, Form::File}) {
            SCOPED_TRACE(std::string(c.name) + ", " + FormName(form));
            Bytes bytes = form == Form::Resource ? ResourceBytes(p) : FileBytes(p);
            // Case offsets count from the info header, so the file form adds its 14-byte header.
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

// What the platform takes but cannot draw: compressions the depth does not take,
// compressed top-down bitmaps. Accepted, every pixel index 0 (or black).
TEST(DibMalformed, AcceptsUndrawableCompressionsBlank) {
    struct Case {
        const char *name;
        int bitCount;
        std::uint32_t compression;
        bool topDown;
    };
    const Case cases[] = {
        {"JPEG", 24, 4, false},
        {"PNG", 8, 5, false},
        {"compression 11", 8, 11, false},
        {"RLE8 at 4 bits", 4, 1, false},
        {"RLE4 at 8 bits", 8, 2, false},
        {"RLE8 top-down", 8, 1, true},
        {"bit fields at 24 bits", 24, 3, false},
        {"bit fields at 8 bits", 8, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Picture p{6, 3, c.bitCount, c.topDown, 40, 0};
        Bytes bytes = ResourceBytes(p);
        PutU32(bytes, 16, c.compression);
        // A nonzero image size keeps the blank result down to the compression, since a run-length
        // bitmap with size 0 reads nothing either way.
        PutU32(bytes, 20, static_cast<std::uint32_t>(bytes.size()));
        Dib dib;
        ASSERT_TRUE(Decode(Form::Resource, bytes, &dib));
        EXPECT_EQ(dib.width, 6);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 6; ++x) {
                // Index 0 shows the table's first colour; 24-bit pixels have no table and show
                // black.
                ASSERT_EQ(DibPixel(dib, x, y), c.bitCount <= 8 ? TableColor(0) : 0u) << x << y;
            }
        }
    }
}

// 16- and 32-bit pixels through their masks, as GetPixel shows them: fields of 8 bits
// or more give their top 8 bits, shorter ones are shifted up with their bits repeated
// once below; at 16 bits a field is first brought to 5 bits. A mask with gaps counts
// its lowest run of bits. BI_RGB means 5-5-5 and 8-8-8; masks of 0 read black.
TEST(DibMasks, ReadsEachFieldAsThePlatformShowsIt) {
    struct Case {
        const char *name;
        int bitCount;
        std::uint32_t headerSize;
        std::uint32_t compression;
        std::uint32_t masks[3];
        std::uint32_t pixel;
        std::uint32_t color; // 0x00RRGGBB
    };
    // Masks are in the order red, green, blue. In 5-5-5 levels each field is 16: 16 << 3 | 16 >> 2
    // = 132 = 0x84. In 4-4-4 red 10 the field 1010 first becomes 10101 = 21, then 21 << 3 | 21 >>
    // 2 = 173 = 0xAD. The gapped red mask 0xA000 counts as bit 13 alone: 1 becomes 11000 = 24 and
    // then 0xC6.
    const Case cases[] = {
        {"5-5-5 white", 16, 40, 0, {}, 0x7FFF, 0xFFFFFF},
        {"5-5-5 top bit ignored", 16, 40, 0, {}, 0x8001, 0x000008},
        {"5-5-5 levels", 16, 40, 0, {}, 0x4210, 0x848484},
        {"5-6-5 red", 16, 40, 3, {0xF800, 0x07E0, 0x001F}, 0xF800, 0xFF0000},
        {"5-6-5 green's low bit dropped", 16, 40, 3, {0xF800, 0x07E0, 0x001F}, 0x0020, 0},
        {"5-6-5 green 2", 16, 40, 3, {0xF800, 0x07E0, 0x001F}, 0x0040, 0x000800},
        {"4-4-4 red 10", 16, 40, 3, {0x0F00, 0x00F0, 0x000F}, 0x0A00, 0xAD0000},
        {"masks 0", 16, 40, 3, {0, 0, 0}, 0xFFFF, 0},
        {"8-8-8", 32, 40, 0, {}, 0xFF123456, 0x123456},
        {"8-8-8 swapped", 32, 40, 3, {0x0000FF, 0x00FF00, 0xFF0000}, 0x00123456, 0x563412},
        {"10-10-10", 32, 40, 3, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0x20000000, 0x800000},
        {"5-6-5 in 32 bits", 32, 40, 3, {0xF800, 0x07E0, 0x001F}, 0x0020, 0x000400},
        {"4-4-4 in 32 bits", 32, 40, 3, {0x0F00, 0x00F0, 0x000F}, 0x0500, 0x550000},
        {"1-bit fields", 32, 40, 3, {0x4, 0x2, 0x1}, 0x5, 0xC000C0},
        {"2-bit fields at 16 bits", 16, 40, 3, {0xC000, 0x3000, 0x0C00}, 0xE400, 0xF7A552},
        {"a mask with a gap", 16, 40, 3, {0xA000, 0x0500, 0x0009}, 0x2000, 0xC60000},
        {"V4 masks", 32, 108, 3, {0x0000FF, 0x00FF00, 0xFF0000}, 0x000000FF, 0xFF0000},
        {"V5 5-6-5", 16, 124, 3, {0xF800, 0x07E0, 0x001F}, 0x07E0, 0x00FF00},
        {"V4 BI_RGB keeps 8-8-8", 32, 108, 0, {0x0000FF, 0x00FF00, 0xFF0000}, 0x00123456, 0x123456},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes(c.headerSize, 0);
        PutU32(bytes, 0, c.headerSize);
        PutU32(bytes, 4, 1);
        PutU32(bytes, 8, 1);
        PutU16(bytes, 12, 1);
        PutU16(bytes, 14, static_cast<std::uint32_t>(c.bitCount));
        PutU32(bytes, 16, c.compression);
        // The masks are at offset 40 in either layout. After a 40-byte header they are additional
        // data and the buffer grows to 52; in the longer headers they are fields, and max keeps
        // the buffer from shrinking. The last case writes swapped masks with compression 0 to show
        // that they are ignored.
        if (c.compression == 3 || c.headerSize > 40) {
            bytes.resize(std::max<std::size_t>(bytes.size(), 52));
            for (int i = 0; i < 3; ++i) {
                PutU32(bytes, 40 + 4 * i, c.masks[i]);
            }
        }
        const std::size_t at = bytes.size();
        bytes.resize(at + 4, 0);
        // The picture is 1 by 1 and its row 4 bytes. At 16 bits the pixel is the low two bytes and
        // the rest is padding.
        PutU32(bytes, at, c.pixel);
        Dib dib;
        ASSERT_TRUE(Decode(Form::Resource, bytes, &dib));
        EXPECT_EQ(DeclaredBitCount(dib), c.bitCount);
        EXPECT_EQ(DibPixel(dib, 0, 0), c.color);
    }
}

// The 12-byte core header: 16-bit sides, 3-byte colour entries.
TEST(DibCore, ReadsThreeByteEntries) {
    // The header holds size 12, width 3, height 2, 1 plane and 8 bits, each after the size in 2
    // bytes.
    Bytes bytes = {12, 0, 0, 0, 3, 0, 2, 0, 1, 0, 8, 0};
    for (int i = 0; i < 256; ++i) {
        bytes.insert(bytes.end(),
                     {static_cast<std::uint8_t>(i), 0x40, static_cast<std::uint8_t>(255 - i)});
    }
    // Bottom row 1 2 3, top row 4 5 6, each padded to 4 bytes.
    bytes.insert(bytes.end(), {1, 2, 3, 0, 4, 5, 6, 0});
    Dib dib;
    ASSERT_TRUE(Decode(Form::Resource, bytes, &dib));
    ASSERT_EQ(dib.width, 3);
    ASSERT_EQ(dib.height, 2);
    // Entry i is stored as blue i, green 0x40, red 255 - i, so entry 200 has red 55 = 0x37. The
    // top left pixel has index 4, which makes 0xFB4004.
    EXPECT_EQ(dib.colors[200], 0x374000u | 200);
    EXPECT_EQ(DibPixel(dib, 0, 0), 0xFB4004u);
    EXPECT_EQ(DibPixel(dib, 2, 1), 0xFC4003u);
}

// Run-length codes into index rows (listed from the top), hand-worked.
TEST(DibRle, DecodesEveryCode) {
    struct Case {
        const char *name;
        int bitCount;
        int width, height;
        Bytes codes;
        std::vector<std::vector<std::uint8_t>> rows;
        std::int64_t imageSize = -1; // -1: the codes' length
    };
    // Codes start at the bottom row. A pair is count and value; 0 0 ends a line, 0 1 the bitmap, 0
    // 2 moves by the next two bytes, and 0 n with n of 3 or more copies n pixels, padded to an
    // even number of bytes. In the delta case one 5 leaves the cursor at x = 1, the move 2, 1
    // takes it to x = 3 a row up, and the 6 lands there. At 4 bits 0x12 repeated for 5 pixels
    // gives 1 2 1 2 1.
    const Case cases[] = {
        {"runs and end of line",
         8,
         4,
         2,
         {2, 7, 2, 8, 0, 0, 4, 9, 0, 1},
         {{9, 9, 9, 9}, {7, 7, 8, 8}}},
        {"absolute runs, odd one padded",
         8,
         4,
         2,
         {0, 3, 1, 2, 3, 0, 1, 4, 0, 0, 0, 4, 5, 6, 7, 8, 0, 1},
         {{5, 6, 7, 8}, {1, 2, 3, 4}}},
        {"delta leaves pixels unset",
         8,
         4,
         2,
         {1, 5, 0, 2, 2, 1, 1, 6, 0, 1},
         {{0, 0, 0, 6}, {5, 0, 0, 0}}},
        {"runs cut at the row's end",
         8,
         3,
         2,
         {5, 1, 2, 2, 0, 0, 3, 3, 0, 1},
         {{3, 3, 3}, {1, 1, 1}}},
        {"end of bitmap leaves the rest", 8, 2, 2, {1, 4, 0, 1, 2, 5}, {{0, 0}, {4, 0}}},
        {"rows past the height are dropped", 8, 1, 1, {1, 1, 0, 0, 1, 2, 0, 1}, {{1}}},
        {"data ending early loses its row", 8, 2, 2, {2, 1, 0, 0, 1, 2}, {{0, 0}, {1, 1}}},
        {"absolute run past the data", 8, 2, 1, {1, 3, 0, 5, 1, 2}, {{0, 0}}},
        {"biSizeImage 0 reads nothing", 8, 2, 1, {2, 1, 0, 1}, {{0, 0}}, 0},
        {"RLE4 runs alternate nibbles", 4, 5, 1, {5, 0x12, 0, 1}, {{1, 2, 1, 2, 1}}},
        {"RLE4 absolute run of 3", 4, 4, 1, {0, 3, 0x34, 0x50, 1, 0x66, 0, 1}, {{3, 4, 5, 6}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int entries = 1 << c.bitCount;
        Bytes bytes(40, 0);
        PutU32(bytes, 0, 40);
        PutU32(bytes, 4, static_cast<std::uint32_t>(c.width));
        PutU32(bytes, 8, static_cast<std::uint32_t>(c.height));
        PutU16(bytes, 12, 1);
        PutU16(bytes, 14, static_cast<std::uint32_t>(c.bitCount));
        // Compression 1 is RLE8 and 2 is RLE4; each is accepted but drawn blank at the other's
        // depth.
        PutU32(bytes, 16, c.bitCount == 8 ? 1 : 2);
        PutU32(bytes, 20,
               static_cast<std::uint32_t>(c.imageSize < 0 ? c.codes.size() : c.imageSize));
        for (int i = 0; i < entries; ++i) {
            const std::uint32_t color = TableColor(static_cast<std::uint32_t>(i));
            bytes.insert(bytes.end(),
                         {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
                          static_cast<std::uint8_t>(color >> 16), 0});
        }
        bytes.insert(bytes.end(), c.codes.begin(), c.codes.end());
        Dib dib;
        ASSERT_TRUE(Decode(Form::Resource, bytes, &dib));
        EXPECT_EQ(DeclaredBitCount(dib), c.bitCount);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Pixels the codes leave unset count as index 0 and so show entry 0 of the table,
                // as the rows above list them.
                EXPECT_EQ(DibPixel(dib, x, y), TableColor(c.rows[y][x])) << x << "," << y;
            }
        }
    }
}

TEST(DibMalformed, RefusesBadSignaturesAndNullArguments) {
    const Picture p;
    // The two letters are checked in order and by case; "BA" has just the second one wrong.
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
    // Called directly because Decode copies into a block of its own and would not pass a null on.
    // The sizes are those of good bitmaps, so the pointer alone is at fault.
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
        // Builds a single row of 8192 bytes; the height is then rewritten as negative and the data
        // filled up with zeros. 8192 * 8192 is 67108864 bytes, exactly 64 MiB. Being top-down, the
        // one real row is y = 0 and all later rows are index 0.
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

// Sides beyond 32767 load while the pixels stay within the cap.
TEST(DibLimits, AcceptsLongSidesWithinTheCap) {
    struct Case {
        int width, height;
        bool accepted;
    };
    // At 1 bit a row of 40000 pixels takes 5000 bytes and 40000 rows of one pixel take 160000. A
    // row of 600000000 pixels takes 75000000, above the 67108864 allowed, so it is the byte count
    // that refuses it.
    const Case cases[] = {
        {40000, 1, true},
        {1, 40000, true},
        {1, -40000, true},
        {600000000, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The pixels past the few given read as 0.
        Bytes bytes = ResourceBytes(Picture{4, 1, 1, false, 40, 0});
        PutU32(bytes, 4, static_cast<std::uint32_t>(c.width));
        PutU32(bytes, 8, static_cast<std::uint32_t>(c.height));
        Dib dib;
        ASSERT_EQ(Decode(Form::Resource, bytes, &dib), c.accepted);
        if (c.accepted) {
            // The last stored row's last pixel.
            const int lastRow = c.height > 0 ? 0 : dib.height - 1;
            // A position outside the bitmap would read 0, while entry 0 is 0x010203, so a match
            // also shows that the pixel lies inside and dib.height is positive.
            EXPECT_EQ(DibPixel(dib, dib.width - 1, lastRow), TableColor(0));
        }
    }
}

TEST(DibPixelRead, GivesZeroOutsideTheBitmap) {
    const Picture p{4, 3, 8, false, 40, 0};
    Dib dib;
    ASSERT_TRUE(Decode(Form::Resource, ResourceBytes(p), &dib));
    // The first column and row past each edge, then the extremes of int, which would overflow if
    // they were multiplied before the range check. No colour in this picture is 0, so a 0 can only
    // mean outside.
    const int outside[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {INT_MIN, INT_MAX}};
    for (const auto &xy : outside) {
        SCOPED_TRACE(std::to_string(xy[0]) + "," + std::to_string(xy[1]));
        EXPECT_EQ(DibPixel(dib, xy[0], xy[1]), 0u);
    }
    EXPECT_EQ(DibPixel(Dib{}, 0, 0), 0u);
}

// Scaling keeps depth and colours. A 1-bit bitmap that grows shows source pixel
// ((x * sw + (sw - 1) / 2) / w, likewise y); deeper, a pixel that falls exactly on a
// source pixel shows it (the table's entries all differ, so the nearest entry to its
// colour is its own).
struct ScaleCase {
    int bitCount;
    int sourceWidth, sourceHeight;
    int width, height;
};

class DibScaling : public testing::TestWithParam<ScaleCase> {};

TEST_P(DibScaling, PicksOrLandsOnSourcePixels) {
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
            // True where the destination pixel falls on a whole source position in both
            // directions. From 6 to 3 columns every x qualifies; from 5 to 9 just x = 0 does. The
            // other pixels are blends, which this test leaves to the hand-worked rows.
            const bool exact =
                x * c.sourceWidth % c.width == 0 && y * c.sourceHeight % c.height == 0;
            if (c.bitCount > 1 && !exact) {
                continue;
            }
            // The 1-bit formula adds half a source step before dividing. From 5 to 17 columns x =
            // 3 gives (15 + 2) / 17 = 1, where plain division would give 0.
            const int sx = c.bitCount == 1 ? (x * c.sourceWidth + (c.sourceWidth - 1) / 2) / c.width
                                           : x * c.sourceWidth / c.width;
            const int sy = c.bitCount == 1
                               ? (y * c.sourceHeight + (c.sourceHeight - 1) / 2) / c.height
                               : y * c.sourceHeight / c.height;
            ASSERT_EQ(DibPixel(scaled, x, y), ExpectedColor(p, sx, sy)) << "at " << x << "," << y;
        }
    }
}

// Every 1-bit case here grows. A 1-bit shrink follows another rule, keeping a 0 from any column it
// drops, and would fail the formula of the test.
INSTANTIATE_TEST_SUITE_P(UpAndDown, DibScaling,
                         testing::Values(ScaleCase{1, 5, 3, 17, 7}, ScaleCase{1, 3, 2, 7, 5},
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

// Hand-worked rows: which source column each destination column shows at 1 bit (a
// shrink keeps a 0 of any column it drops), the blends and nearest entries deeper
// (entry i is 0x010203 * i).
TEST(DibScaleRows, RepeatsAndDropsColumnsAsExpected) {
    struct Case {
        int bitCount;
        std::vector<std::uint8_t> row; // the single source row, one index per pixel
        int width;
        std::vector<std::uint8_t> expected;
    };
    // Growing 3 to 6, column 1 takes (3 + 1) / 6 = 0 and column 2 takes (6 + 1) / 6 = 1. Shrinking
    // 9 to 3, the middle column covers source columns 3 to 5 and keeps the 0 among them. At 4 bits
    // column 1 lies at 0.4 between 15 and 2, so 15 * 0.6 + 2 * 0.4 = 9.8 shows entry 10; columns
    // past the last source pixel repeat it.
    const Case cases[] = {
        {1, {1, 0, 1}, 6, {1, 1, 0, 0, 1, 1}},       {1, {1, 1, 1, 1, 0, 1, 1, 1, 1}, 3, {1, 0, 1}},
        {1, {1, 1, 1, 1, 1, 0, 1}, 4, {1, 1, 1, 0}}, {4, {15, 2}, 5, {15, 10, 5, 2, 2}},
        {8, {10, 20, 30, 40}, 2, {10, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.bitCount) + "-bit row of " + std::to_string(c.row.size()));
        // Filled by hand instead of decoded, which allows a table with evenly rising colours, so a
        // blend of two entries lands near the entry between them.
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
            // ORs the index into place, highest bits first, which relies on the row having been
            // filled with 0 above.
            source.bits[bit / 8] |= c.row[x] << (8 - c.bitCount - bit % 8);
        }
        const Dib scaled = DibScale(source, c.width, 1);
        ASSERT_EQ(scaled.width, c.width);
        for (int x = 0; x < c.width; ++x) {
            EXPECT_EQ(DibPixel(scaled, x, 0), 0x010203u * c.expected[x]) << "column " << x;
        }
    }
}

// Blends round each row pair first: R 90, 90 over 90, 103 meets at 94, not 93.25.
TEST(DibScaleRows, RoundsTheRowsBeforeBlendingThem) {
    Dib source;
    source.width = 2;
    source.height = 2;
    source.bitCount = 24;
    source.stride = 8;
    // Two rows of two pixels, each blue, green, red, then two bytes of padding; just red is set.
    // The first row is the top one, so 103 is at the bottom right.
    source.bits = {0, 0, 90, 0, 0, 90, 0, 0, 0, 0, 90, 0, 0, 103, 0, 0};
    const Dib scaled = DibScale(source, 4, 4);
    ASSERT_EQ(scaled.width, 4);
    // The pixel lies halfway in both directions. The top pair gives 90, the bottom pair 96.5,
    // rounded to 97, and the two together 93.5, rounded to 94. Without the first rounding it would
    // be 93.
    EXPECT_EQ(DibPixel(scaled, 1, 1), 94u << 16);
    // Position 1.5 is past the last source pixel in both directions, so the edge pixel shows
    // unblended.
    EXPECT_EQ(DibPixel(scaled, 3, 3), 103u << 16);
    EXPECT_EQ(DibPixel(scaled, 3, 0), 90u << 16);
}

TEST(DibScaleRefusal, GivesAnEmptyBitmapForSizesOutsideTheLimits) {
    const Picture p{4, 3, 8, false, 40, 0};
    Dib source;
    ASSERT_TRUE(Decode(Form::Resource, ResourceBytes(p), &source));
    // The last size has sides that are valid one by one but needs about 1 GiB of pixels at 8 bits.
    const int sizes[][2] = {{0, 3}, {3, 0}, {-1, 3}, {1, INT_MIN}, {32767, 32767}};
    for (const auto &wh : sizes) {
        SCOPED_TRACE(std::to_string(wh[0]) + "x" + std::to_string(wh[1]));
        const Dib scaled = DibScale(source, wh[0], wh[1]);
        EXPECT_EQ(scaled.width, 0);
        EXPECT_TRUE(scaled.bits.empty());
    }
    // One byte less than stride * height (11 of 12). A source whose bits do not cover its rows
    // must be refused, since scaling it would read past their end.
    Dib shortBits = source;
    shortBits.bits.pop_back();
    EXPECT_EQ(DibScale(shortBits, 2, 2).width, 0);
    EXPECT_EQ(DibScale(Dib{}, 2, 2).width, 0);
}

} // namespace
