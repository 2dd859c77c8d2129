// Broken asset files standing in for missing resources: each asset hidden and given
// as a file that is missing, truncated, of the wrong size or with a lying header.
// The program either shows its one failure box or runs with what it could load, and
// ends with exit code 0 either way.
#include "game/game_fixture.h"
#include "run_program.h"

#include "display/display_objects.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Offsets in a BMP file: the file header, then the info header.
constexpr std::size_t FILE_SIZE_AT = 2;
constexpr std::size_t PIXELS_AT = 10;
constexpr std::size_t INFO_AT = 14;
constexpr std::size_t INFO_SIZE = 40;
constexpr int FRAMES = 20;

Bytes AssetFile(const std::string &name) {
    std::ifstream file(std::string(BRINTO_ASSET_DIR) + "/" + name + ".bmp", std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::uint32_t Get32(const Bytes &bytes, std::size_t at) {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

void Put32(Bytes &bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

enum class Damage {
    Missing,
    Truncated,
    WrongSize,
    TallerThanItsRows,
    HeaderBeyondTheEnd,
    LongHeader,
    HeadersOnly,
    PixelsFarPastTheEnd,
    DimensionsFarBeyond
};

// The asset's file with the damage done; empty for a missing one.
Bytes Damaged(const std::string &name, Damage damage) {
    Bytes bytes = AssetFile(name);
    const std::uint32_t pixelsAt = Get32(bytes, PIXELS_AT);
    switch (damage) {
    case Damage::Missing:
        return {};
    case Damage::Truncated:
        bytes.resize(bytes.size() / 2);
        break;
    case Damage::WrongSize: {
        // The same headers and colours, 16 x 8 pixels of index 0.
        bytes.resize(pixelsAt + 16 * 8, 0);
        std::fill(bytes.begin() + pixelsAt, bytes.end(), 0);
        Put32(bytes, INFO_AT + 4, 16);
        Put32(bytes, INFO_AT + 8, 8);
        Put32(bytes, FILE_SIZE_AT, static_cast<std::uint32_t>(bytes.size()));
        break;
    }
    case Damage::TallerThanItsRows:
        Put32(bytes, INFO_AT + 8, Get32(bytes, INFO_AT + 8) * 2);
        break;
    case Damage::HeaderBeyondTheEnd:
        Put32(bytes, INFO_AT, 0x7FFFFFF0);
        break;
    case Damage::HeadersOnly:
        bytes.resize(INFO_AT + INFO_SIZE);
        break;
    case Damage::PixelsFarPastTheEnd:
        Put32(bytes, PIXELS_AT, 0x7FFFFFF0);
        break;
    case Damage::DimensionsFarBeyond:
        Put32(bytes, INFO_AT + 4, 30000);
        Put32(bytes, INFO_AT + 8, 30000);
        break;
    case Damage::LongHeader:
        // A 124-byte info header: the bitmap still reads, the palette loader's file
        // path takes only a 40-byte one and keeps its default colours.
        bytes.insert(bytes.begin() + INFO_AT + INFO_SIZE, 124 - INFO_SIZE, 0);
        Put32(bytes, INFO_AT, 124);
        Put32(bytes, PIXELS_AT, pixelsAt + 124 - INFO_SIZE);
        Put32(bytes, FILE_SIZE_AT, static_cast<std::uint32_t>(bytes.size()));
        break;
    }
    return bytes;
}

struct BadAsset {
    const char *name; // the case
    const char *asset;
    Damage damage;
    const char *box; // the failure box's text, or null when the game runs
    bool defaultPalette;
};

const BadAsset CASES[] = {
    {"BackimgMissing", "BACKIMG", Damage::Missing, "DDLoadBitmap BackImage FAILED", true},
    {"BackimgTruncated", "BACKIMG", Damage::Truncated, "DDLoadBitmap BackImage FAILED", false},
    {"BackimgWrongSize", "BACKIMG", Damage::WrongSize, nullptr, false},
    {"BackimgTaller", "BACKIMG", Damage::TallerThanItsRows, "DDLoadBitmap BackImage FAILED", false},
    {"BackimgHeaderBeyondEnd", "BACKIMG", Damage::HeaderBeyondTheEnd,
     "DDLoadBitmap BackImage FAILED", true},
    {"BackimgHeadersOnly", "BACKIMG", Damage::HeadersOnly, "DDLoadBitmap BackImage FAILED", true},
    {"BackimgPixelsPastTheEnd", "BACKIMG", Damage::PixelsFarPastTheEnd,
     "DDLoadBitmap BackImage FAILED", false},
    {"BackimgDimensionsFarBeyond", "BACKIMG", Damage::DimensionsFarBeyond,
     "DDLoadBitmap BackImage FAILED", false},
    {"BackimgLongHeader", "BACKIMG", Damage::LongHeader, nullptr, true},
    {"StringsMissing", "STRINGS", Damage::Missing, "DDLoadBitmap Strings FAILED", false},
    {"StringsTruncated", "STRINGS", Damage::Truncated, "DDLoadBitmap Strings FAILED", false},
    {"StringsWrongSize", "STRINGS", Damage::WrongSize, nullptr, false},
    {"StringsTaller", "STRINGS", Damage::TallerThanItsRows, "DDLoadBitmap Strings FAILED", false},
    {"StringsHeaderBeyondEnd", "STRINGS", Damage::HeaderBeyondTheEnd, "DDLoadBitmap Strings FAILED",
     false},
    {"StringsHeadersOnly", "STRINGS", Damage::HeadersOnly, "DDLoadBitmap Strings FAILED", false},
    {"StringsPixelsPastTheEnd", "STRINGS", Damage::PixelsFarPastTheEnd,
     "DDLoadBitmap Strings FAILED", false},
    {"StringsDimensionsFarBeyond", "STRINGS", Damage::DimensionsFarBeyond,
     "DDLoadBitmap Strings FAILED", false},
    {"TitleMissing", "TITLE", Damage::Missing, "DDLoadBitmap Title FAILED", false},
    {"TitleTruncated", "TITLE", Damage::Truncated, "DDLoadBitmap Title FAILED", false},
    {"TitleWrongSize", "TITLE", Damage::WrongSize, nullptr, false},
    {"TitleTaller", "TITLE", Damage::TallerThanItsRows, "DDLoadBitmap Title FAILED", false},
    {"TitleHeaderBeyondEnd", "TITLE", Damage::HeaderBeyondTheEnd, "DDLoadBitmap Title FAILED",
     false},
    {"TitleHeadersOnly", "TITLE", Damage::HeadersOnly, "DDLoadBitmap Title FAILED", false},
    {"TitlePixelsPastTheEnd", "TITLE", Damage::PixelsFarPastTheEnd, "DDLoadBitmap Title FAILED",
     false},
    {"TitleDimensionsFarBeyond", "TITLE", Damage::DimensionsFarBeyond, "DDLoadBitmap Title FAILED",
     false},
    {"CharaMissing", "CHARA", Damage::Missing, "DDLoadBitmap Chara FAILED", false},
    {"CharaTruncated", "CHARA", Damage::Truncated, "DDLoadBitmap Chara FAILED", false},
    {"CharaWrongSize", "CHARA", Damage::WrongSize, nullptr, false},
    {"CharaTaller", "CHARA", Damage::TallerThanItsRows, "DDLoadBitmap Chara FAILED", false},
    {"CharaHeaderBeyondEnd", "CHARA", Damage::HeaderBeyondTheEnd, "DDLoadBitmap Chara FAILED",
     false},
    {"CharaHeadersOnly", "CHARA", Damage::HeadersOnly, "DDLoadBitmap Chara FAILED", false},
    {"CharaPixelsPastTheEnd", "CHARA", Damage::PixelsFarPastTheEnd, "DDLoadBitmap Chara FAILED",
     false},
    {"CharaDimensionsFarBeyond", "CHARA", Damage::DimensionsFarBeyond, "DDLoadBitmap Chara FAILED",
     false},
};

std::vector<PALETTEENTRY> DefaultPalette() {
    std::vector<PALETTEENTRY> entries(256);
    for (int i = 0; i < 256; ++i) {
        entries[i] = {static_cast<BYTE>((i >> 5 & 7) * 255 / 7),
                      static_cast<BYTE>((i >> 2 & 7) * 255 / 7),
                      static_cast<BYTE>((i & 3) * 255 / 3), 0};
    }
    return entries;
}

bool SameEntries(const std::vector<PALETTEENTRY> &a, const std::vector<PALETTEENTRY> &b) {
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(PALETTEENTRY)) == 0;
}

class BadAssetTest : public GameTest, public ::testing::WithParamInterface<BadAsset> {
  protected:
    // Each case in a working directory of its own, left again afterwards.
    void SetUp() override {
        GameTest::SetUp();
        home = std::filesystem::current_path();
        std::string pattern = ::testing::TempDir() + "bad_assets_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        std::filesystem::current_path(directory);
    }

    void TearDown() override {
        GameTest::TearDown();
        std::filesystem::current_path(home);
        std::filesystem::remove_all(directory);
    }

    // WinMain to its end: F12 after FRAMES frames, the palette in force at the last.
    int RunGame() {
        return RunProgram([this] {
            if (++frames == FRAMES) {
                palette = TestPaletteInForce();
                TestKeyDown(VK_F12);
            }
            TestAdvanceTick(17);
        });
    }

    std::filesystem::path home;
    std::filesystem::path directory;
    int frames = 0;
    std::vector<PALETTEENTRY> palette;
};

TEST_P(BadAssetTest, FailsOnceWithItsBoxOrRunsAndExitsWithZero) {
    const BadAsset &bad = GetParam();
    TestHideResource(bad.asset);
    const Bytes bytes = Damaged(bad.asset, bad.damage);
    if (bad.damage != Damage::Missing) {
        std::ofstream(bad.asset, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EQ(RunGame(), 0);
    EXPECT_EQ(TestWindow(), nullptr);
    EXPECT_EQ(directDraw, nullptr);
    const std::vector<TestMessageBox> &boxes = TestMessageBoxes();
    if (bad.box == nullptr) {
        EXPECT_TRUE(boxes.empty()) << boxes.front().text;
        EXPECT_EQ(frames, FRAMES);
        if (bad.defaultPalette) {
            EXPECT_TRUE(SameEntries(palette, DefaultPalette()));
        } else {
            EXPECT_FALSE(SameEntries(palette, DefaultPalette()));
        }
    } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, bad.box);
        EXPECT_EQ(boxes[0].caption, "2D Game Brinto");
        EXPECT_EQ(frames, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EachAsset, BadAssetTest, ::testing::ValuesIn(CASES),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
