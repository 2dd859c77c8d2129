// The check a bitmap file passes before the platform's loader sees it: files that
// hold what their headers claim pass in every layout the platform reads (colour
// tables of 3 or 4 bytes, masks, compressed pixels that cannot be sized); files that
// end before their headers, table or rows, or point past their end, are refused,
// and the loaders then treat the bitmap as absent without calling LoadImageA on it.
#include "case_name.h"
#include "bitmaps/bitmap_file.h"
#include "bitmaps/bitmap_surface.h"
#include "display_fixture.h"
#include "bitmap_bytes.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t BITFIELDS = 3;
constexpr std::uint32_t RLE8 = 1;

DibSpec Spec(int width, int height, int bitCount, int colors, std::uint32_t headerSize = 40) {
    DibSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = bitCount;
    spec.headerSize = headerSize;
    spec.colors = TestColors(colors);
    return spec;
}

Bytes File(const DibSpec &spec) {
    return BmpFileBytes(spec);
}

Bytes Cut(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

Bytes With32(Bytes bytes, std::size_t at, std::uint32_t value) {
    PutU32(bytes, at, value);
    return bytes;
}

// An 8 x 2 8-bit picture of 16 colours, its table announced by biClrUsed.
Bytes SixteenColours() {
    DibSpec spec = Spec(8, 2, 8, 16);
    spec.clrUsed = 16;
    return File(spec);
}

// 16-bit 5-6-5 pixels: three masks between a 40-byte header and the rows.
Bytes Bitfields16(bool masks) {
    Bytes bytes = With32(File(Spec(6, 3, 16, 0)), INFO_AT + 16, BITFIELDS);
    if (masks) {
        const Bytes maskBytes = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
        bytes.insert(bytes.begin() + 54, maskBytes.begin(), maskBytes.end());
        PutU32(bytes, PIXELS_AT, 54 + 12);
    }
    return bytes;
}

// 4 x 4 at 8 bits behind a 12-byte core header: 256 colours of 3 bytes, 16 pixels.
Bytes CoreHeader() {
    Bytes bytes(14 + 12, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutU32(bytes, PIXELS_AT, 14 + 12 + 256 * 3);
    PutU32(bytes, INFO_AT, 12);
    PutU16(bytes, INFO_AT + 4, 4);
    PutU16(bytes, INFO_AT + 6, 4);
    PutU16(bytes, INFO_AT + 8, 1);
    PutU16(bytes, INFO_AT + 10, 8);
    bytes.resize(bytes.size() + 256 * 3 + 16, 0x21);
    PutU32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

// A 64 x 64 RLE8 picture in far fewer bytes than its rows: each row one run of 64.
Bytes Rle8(std::uint32_t pixelsAt = 0) {
    Bytes bytes = Cut(File(Spec(64, 64, 8, 256)), 14 + 40 + 1024);
    PutU32(bytes, INFO_AT + 16, RLE8);
    for (int row = 0; row < 64; ++row) {
        bytes.insert(bytes.end(), {64, 3, 0, 0});
    }
    bytes.insert(bytes.end(), {0, 1});
    PutU32(bytes, INFO_AT + 20, 64 * 4 + 2);
    if (pixelsAt != 0) {
        PutU32(bytes, PIXELS_AT, pixelsAt);
    }
    return bytes;
}

const std::size_t PICTURE_SIZE = 14 + 40 + 1024 + 64 * 64;

// 64 x 64 at 8 bits, the rows stored top-down (a negative height).
Bytes TopDown() {
    return With32(File(Spec(64, 64, 8, 256)), INFO_AT + 8, static_cast<std::uint32_t>(-64));
}

struct FileCase {
    const char *name;
    std::function<Bytes()> bytes;
    bool whole;
};

const FileCase FILE_CASES[] = {
    {"Whole8Bit", [] { return File(Spec(64, 64, 8, 256)); }, true},
    {"WholeTopDown", TopDown, true},
    {"Whole1Bit", [] { return File(Spec(33, 5, 1, 2)); }, true},
    {"Whole4Bit", [] { return File(Spec(7, 5, 4, 16)); }, true},
    {"Whole24Bit", [] { return File(Spec(5, 3, 24, 0)); }, true},
    {"TableOfTheColoursUsed", SixteenColours, true},
    {"Bitfields16WithMasks", [] { return Bitfields16(true); }, true},
    {"Bitfields32InAV5Header",
     [] { return With32(File(Spec(5, 3, 32, 0, 124)), INFO_AT + 16, BITFIELDS); }, true},
    // The platform reads an 8-bit bitmap marked as bit fields with its colour table
    // right after the header, and no masks.
    {"Bitfields8WithItsTableAndNoMasks",
     [] { return With32(File(Spec(4, 2, 8, 256)), INFO_AT + 16, BITFIELDS); }, true},
    {"CoreHeaderWithThreeByteColours", CoreHeader, true},
    {"Rle8ShorterThanItsRows", [] { return Rle8(); }, true},
    {"EmptyFile", [] { return Bytes{}; }, false},
    {"ShorterThanTheFileHeader", [] { return Cut(File(Spec(8, 8, 8, 256)), 10); }, false},
    {"FileHeaderOnly", [] { return Cut(File(Spec(8, 8, 8, 256)), 14); }, false},
    {"HeadersOnly", [] { return Cut(File(Spec(8, 8, 8, 256)), 54); }, false},
    {"CutInTheTable", [] { return Cut(File(Spec(8, 8, 8, 256)), 54 + 1000); }, false},
    {"CutInHalf", [] { return Cut(File(Spec(64, 64, 8, 256)), PICTURE_SIZE / 2); }, false},
    {"LastRowOneByteShort", [] { return Cut(File(Spec(64, 64, 8, 256)), PICTURE_SIZE - 1); },
     false},
    {"TopDownCut", [] { return Cut(TopDown(), PICTURE_SIZE - 64); }, false},
    {"Bitfields16WithoutMasks", [] { return Cut(Bitfields16(false), 54 + 8); }, false},
    {"CoreHeaderCutInTheTable", [] { return Cut(CoreHeader(), 14 + 12 + 700); }, false},
    {"PixelOffsetFarPastTheEnd",
     [] { return With32(File(Spec(64, 64, 8, 256)), PIXELS_AT, 0x7FFFFFF0); }, false},
    {"Rle8PixelOffsetPastTheEnd", [] { return Rle8(0x00FFFFFF); }, false},
    {"DimensionsFarBeyondTheData",
     [] {
         return With32(With32(File(Spec(64, 64, 8, 256)), INFO_AT + 4, 30000), INFO_AT + 8, 30000);
     },
     false},
    {"WidestClaimedWidth",
     [] { return With32(File(Spec(64, 64, 8, 256)), INFO_AT + 4, 0x7FFFFFFF); }, false},
    {"TallestClaimedTopDownHeight",
     [] { return With32(File(Spec(64, 64, 8, 256)), INFO_AT + 8, 0x80000000); }, false},
    {"InfoHeaderBeyondTheEnd", [] { return With32(File(Spec(8, 8, 8, 256)), INFO_AT, 0x7FFFFFF0); },
     false},
};

class BitmapFileTest : public DisplayTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(BitmapFileTest, IsBrokenUnlessItHoldsWhatItsHeadersClaim) {
    ScopedWorkingDirectory directory;
    WriteFile("PICTURE", GetParam().bytes());
    EXPECT_EQ(BitmapFileIsBroken("PICTURE"), !GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(Files, BitmapFileTest, ::testing::ValuesIn(FILE_CASES), CaseName());

// The corpus of the bitmap conformance table: every file of it passes the check but
// those that end before what their headers claim (the platform reads on past their
// end, or refuses them for other reasons as well).
TEST(BitmapFileCorpusTest, OnlyFilesEndingBeforeTheirClaimsAreBroken) {
    const std::set<std::string> endingShort = {
        "bf16_masks_missing",   "bf16_masks_short", "core8_short_table", "short_1_byte",
        "short_1_row",          "short_half",       "short_no_pixels",   "short24_1_byte",
        "short24_top_down_row", "short1_1_byte",    "off_bits_past_end", "off_bits_short",
        "height_min",           "header_only",      "truncated_header",  "header_size_huge"};
    std::ifstream cases(std::string(BRINTO_BITMAP_CORPUS) + "/cases.txt");
    ASSERT_TRUE(cases) << "no corpus in " << BRINTO_BITMAP_CORPUS;
    int read = 0;
    for (std::string line; std::getline(cases, line); ++read) {
        const std::string name = line.substr(0, line.find('\t'));
        const std::string path = std::string(BRINTO_BITMAP_CORPUS) + "/" + name + ".bmp";
        EXPECT_EQ(BitmapFileIsBroken(path.c_str()), endingShort.count(name) == 1) << name;
    }
    EXPECT_GT(read, 100);
}

// What cannot be opened is the platform's to answer: it finds no bitmap there.
TEST_F(DisplayTest, NoFileOrADirectoryIsLeftToThePlatform) {
    ScopedWorkingDirectory directory;
    EXPECT_FALSE(BitmapFileIsBroken("PICTURE"));
    std::filesystem::create_directory("PICTURE");
    EXPECT_FALSE(BitmapFileIsBroken("PICTURE"));
}

// Refused, the file never reaches LoadImageA: only the resource is looked for, and
// the loaders answer as for a missing bitmap.
TEST_F(DisplayTest, ARefusedFileIsAnAbsentBitmapToBothLoaders) {
    BringUpDevice();
    ScopedWorkingDirectory directory;
    WriteFile("PICTURE", Cut(File(Spec(64, 64, 8, 256)), PICTURE_SIZE / 2));
    LPDIRECTDRAWSURFACE7 surface = MakeSurface(64, 64);
    TestClearCalls();

    EXPECT_EQ(DDLoadBitmap(directDraw, "PICTURE", 0, 0), nullptr);
    EXPECT_EQ(DDRefreshBitmap(surface, "PICTURE"), E_FAIL);

    EXPECT_EQ(TestCallsOf("LoadImageA").size(), 2u) << "one resource look-up per loader";
    EXPECT_TRUE(TestCallsOf("CreateSurface").empty());
    EXPECT_EQ(TestTraceLines(), std::vector<std::string>{"handle is null\n"});
}

} // namespace
