// Palette loading: the default colour cube, colour tables from resources and files,
// and that bitmap bytes never reach the palette beyond the colours they announce.
#include "case_name.h"
#include "bitmaps/palette.h"
#include "display_fixture.h"
#include "bitmap_bytes.h"

#include "host/embedded_resources.h"

#include <cstring>

namespace {

// Feeds DDLoadPalette with colour tables from resources and files, whole, shortened or with false
// header values, and reads back the 256 entries of the palette it makes. Each table row says how
// many leading entries must come from the bitmap; the rest must equal the default cube. The test
// colours differ from the cube at every index, so an entry shows its source. Separate tests cover
// the cube itself, the embedded asset, the choice between resource and file, and failing platform
// calls.
enum class Source { NullName, Resource, File, Neither };

struct PaletteCase {
    const char *name;
    Source source;
    // Empty for NullName and Neither, which register no resource and write no file.
    std::vector<std::uint8_t> bytes;
    int fromBitmap; // entries below this come from TestColors, the rest are default
};

// The announced count and the stored colours are set apart, so a header can lie: 100000 announced
// with 256 stored. A clrUsed of 0 leaves the count to the bit depth, 256 for 8 bits and 16 for 4.
DibSpec Spec(int bitCount, std::uint32_t clrUsed, int colors, std::uint8_t reserved = 0,
             std::uint32_t headerSize = 40) {
    DibSpec spec;
    spec.bitCount = bitCount;
    spec.clrUsed = clrUsed;
    spec.headerSize = headerSize;
    spec.colors = TestColors(colors, reserved);
    return spec;
}

// Cuts the end off. A size of 40 + 4 * 10 + 2 leaves the header, ten whole entries and half of the
// eleventh, so ten entries count. For a file the table starts at 54, after 14 + 40 bytes of
// headers.
std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Overwrites biSize, the first four bytes of an info header, without moving the table. It suits
// resource bytes only, as a BMP file begins with its file header.
std::vector<std::uint8_t> WithHeaderSize(std::vector<std::uint8_t> bytes, std::uint32_t size) {
    std::memcpy(bytes.data(), &size, sizeof size);
    return bytes;
}

const std::vector<PaletteCase> &PaletteCases() {
    // Bit count 0 announces one colour (1 << 0), so the second one stored is ignored. A 124-byte
    // header is accepted in a resource, where the table is found behind it, but in a file it
    // leaves the whole default table.
    static const std::vector<PaletteCase> cases = {
        {"NullName", Source::NullName, {}, 0},
        {"NeitherResourceNorFile", Source::Neither, {}, 0},
        {"Resource8Bit", Source::Resource, DibBytes(Spec(8, 0, 256)), 256},
        {"Resource4Bit", Source::Resource, DibBytes(Spec(4, 0, 16)), 16},
        {"Resource200Colours", Source::Resource, DibBytes(Spec(8, 200, 200)), 200},
        {"Resource24Bit", Source::Resource, DibBytes(Spec(24, 0, 0)), 0},
        {"ResourceLongerHeader", Source::Resource, DibBytes(Spec(8, 0, 256, 0, 124)), 256},
        {"ResourceBitCount0", Source::Resource, DibBytes(Spec(0, 0, 2)), 1},
        {"ResourceReservedBytesGiveFlags0", Source::Resource, DibBytes(Spec(8, 0, 256, 0xA5)), 256},
        {"ResourceShortHeaderSize", Source::Resource, DibBytes(Spec(8, 0, 256, 0, 12)), 0},
        {"ResourceColourCountCutTo256", Source::Resource, DibBytes(Spec(8, 100000, 256)), 256},
        {"ResourceEndsInsideTable", Source::Resource,
         Truncated(DibBytes(Spec(8, 0, 256)), 40 + 4 * 10 + 2), 10},
        {"ResourceHeaderReachesPastEnd", Source::Resource,
         WithHeaderSize(DibBytes(Spec(8, 0, 256)), 5000), 0},
        {"ResourceShorterThanHeader", Source::Resource, Truncated(DibBytes(Spec(8, 0, 256)), 30),
         0},
        {"File8Bit", Source::File, BmpFileBytes(Spec(8, 0, 256)), 256},
        {"File4Bit", Source::File, BmpFileBytes(Spec(4, 0, 16)), 16},
        {"File200Colours", Source::File, BmpFileBytes(Spec(8, 200, 200)), 200},
        {"FileReservedBytesGiveFlags0", Source::File, BmpFileBytes(Spec(8, 0, 256, 0xA5)), 256},
        {"File124ByteHeader", Source::File, BmpFileBytes(Spec(8, 0, 256, 0, 124)), 0},
        {"File24Bit", Source::File, BmpFileBytes(Spec(24, 0, 0)), 0},
        {"FileColourCountCutTo256", Source::File, BmpFileBytes(Spec(8, 100000, 256)), 256},
        {"FileEndsInsideTable", Source::File,
         Truncated(BmpFileBytes(Spec(8, 0, 256)), 54 + 4 * 10 + 3), 10},
        {"FileEndsInsideHeader", Source::File, Truncated(BmpFileBytes(Spec(8, 0, 256)), 40), 0},
    };
    return cases;
}

class PaletteSourceTest : public DisplayTest, public ::testing::WithParamInterface<PaletteCase> {};

// The name is looked up as given; the file path runs in an empty working directory.
TEST_P(PaletteSourceTest, TakesTheAnnouncedColoursAndKeepsTheDefaultElsewhere) {
    const PaletteCase &palette = GetParam();
    ScopedWorkingDirectory workingDirectory;
    BringUpDevice();
    // Neither passes a real name with nothing behind it, which takes the lookup through both
    // resource and file before the default is kept.
    const char *name = palette.source == Source::NullName ? nullptr : "PALETTECASE";
    if (palette.source == Source::Resource) {
        TestAddResource(name, palette.bytes.data(), palette.bytes.size());
    } else if (palette.source == Source::File) {
        WriteFile(name, palette.bytes);
    }

    displayPalette = DDLoadPalette(directDraw, name);

    ASSERT_NE(displayPalette, nullptr);
    std::vector<PALETTEENTRY> entries = EntriesOf(displayPalette);
    ASSERT_EQ(entries.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        PALETTEENTRY expected = DefaultEntry(i);
        // With 200 colours, entries 0 to 199 come from the bitmap and 200 to 255 stay default.
        if (i < palette.fromBitmap) {
            Quad color = TestColor(i);
            // Quad stores blue first and PALETTEENTRY red first. The flags are 0 even where the
            // table's reserved bytes are 0xA5.
            expected = {color.red, color.green, color.blue, 0};
        }
        ASSERT_EQ(Describe(entries[i]), Describe(expected));
    }
    // Damaged or missing bitmaps are passed over in silence.
    EXPECT_TRUE(TestTraceLines().empty());
}

INSTANTIATE_TEST_SUITE_P(Palette, PaletteSourceTest, ::testing::ValuesIn(PaletteCases()),
                         CaseName());

using PaletteTest = DisplayTest;

TEST_F(PaletteTest, DefaultTableIsTheColourCube) {
    BringUpDevice();
    displayPalette = DDLoadPalette(directDraw, nullptr);
    ASSERT_NE(displayPalette, nullptr);
    std::vector<PALETTEENTRY> entries = EntriesOf(displayPalette);
    // The samples fit an index of three bits red, three green and two blue: 145 is 100 100 01,
    // giving 4 * 255 / 7 = 145 twice and 255 / 3 = 85.
    const struct {
        int index;
        PALETTEENTRY color;
    } samples[] = {{0, {0, 0, 0, 0}},     {3, {0, 0, 255, 0}},      {28, {0, 255, 0, 0}},
                   {224, {255, 0, 0, 0}}, {145, {145, 145, 85, 0}}, {255, {255, 255, 255, 0}}};
    for (const auto &sample : samples) {
        SCOPED_TRACE(sample.index);
        EXPECT_EQ(Describe(entries[sample.index]), Describe(sample.color));
    }
}

TEST_F(PaletteTest, EmbeddedBackImageGivesTheAssetColourTable) {
    BringUpDevice();
    const EmbeddedResource *backImage = nullptr;
    for (std::size_t i = 0; i < embeddedResourceCount; ++i) {
        if (std::strcmp(embeddedResources[i].name, "BACKIMG") == 0) {
            backImage = &embeddedResources[i];
        }
    }
    ASSERT_NE(backImage, nullptr);
    // A 40-byte header and 256 entries of 4 bytes, so the reads below stay inside the data.
    ASSERT_GE(backImage->size, 40u + 1024u);

    displayPalette = DDLoadPalette(directDraw, "BACKIMG");

    ASSERT_NE(displayPalette, nullptr);
    std::vector<PALETTEENTRY> entries = EntriesOf(displayPalette);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        const unsigned char *quad = backImage->data + 40 + 4 * i;
        PALETTEENTRY expected{quad[2], quad[1], quad[0], 0};
        ASSERT_EQ(Describe(entries[i]), Describe(expected));
    }
    // Fixed values, because the loop compares the palette with the asset's own bytes and would not
    // notice a changed asset.
    EXPECT_EQ(Describe(entries[145]), Describe({21, 141, 91, 0}));
    EXPECT_EQ(Describe(entries[128]), Describe({7, 4, 48, 0}));
}

TEST_F(PaletteTest, ResourceIsPreferredOverAFileOfTheSameName) {
    ScopedWorkingDirectory workingDirectory;
    BringUpDevice();
    DibSpec fileSpec = Spec(8, 0, 256);
    for (Quad &color : fileSpec.colors) {
        // One colour throughout, unlike the resource's entry 200, so the check tells which source
        // was used.
        color = {1, 2, 3, 0};
    }
    WriteFile("SHARED", BmpFileBytes(fileSpec));
    std::vector<std::uint8_t> resource = DibBytes(Spec(8, 0, 256));
    TestAddResource("SHARED", resource.data(), resource.size());

    displayPalette = DDLoadPalette(directDraw, "SHARED");

    ASSERT_NE(displayPalette, nullptr);
    Quad color = TestColor(200);
    EXPECT_EQ(Describe(EntriesOf(displayPalette)[200]),
              Describe({color.red, color.green, color.blue, 0}));
    // The file is not even opened once the resource has been found.
    EXPECT_TRUE(TestCallsOf("_lopen").empty());
}

TEST_F(PaletteTest, LockResourceFailureTracesAndKeepsTheDefault) {
    BringUpDevice();
    std::vector<std::uint8_t> resource = DibBytes(Spec(8, 0, 256));
    TestAddResource("LOCKFAILS", resource.data(), resource.size());
    TestFail("LockResource", nullptr, E_FAIL);

    displayPalette = DDLoadPalette(directDraw, "LOCKFAILS");

    ASSERT_NE(displayPalette, nullptr);
    // Differs from the test colour at entry 100, so a table taken in spite of the failed lock
    // would show.
    EXPECT_EQ(Describe(EntriesOf(displayPalette)[100]), Describe(DefaultEntry(100)));
    EXPECT_EQ(TestTraceLines(), std::vector<std::string>{"lock resource failed\n"});
}

TEST_F(PaletteTest, CreatePaletteFailureGivesNull) {
    BringUpDevice();
    TestFail("CreatePalette", directDraw, E_FAIL);
    // No name is given, so only CreatePalette can fail. Start-up turns this null into its
    // DDLoadPalette failure.
    EXPECT_EQ(DDLoadPalette(directDraw, nullptr), nullptr);
}

TEST_F(PaletteTest, FileIsReadAsHeaderInfoHeaderAndTable) {
    ScopedWorkingDirectory workingDirectory;
    BringUpDevice();
    WriteFile("READS", BmpFileBytes(Spec(8, 0, 256)));

    displayPalette = DDLoadPalette(directDraw, "READS");

    ASSERT_NE(displayPalette, nullptr);
    // Three reads, one for each part, and the file is closed before the palette is created.
    EXPECT_EQ(Sequence({"_lopen", "_lread", "_lclose", "CreatePalette"}),
              (std::vector<std::string>{"_lopen", "_lread", "_lread", "_lread", "_lclose",
                                        "CreatePalette"}));
}

} // namespace
