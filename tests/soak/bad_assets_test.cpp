// Broken asset files standing in for missing resources: each asset hidden and given
// as a file that is missing, truncated, of the wrong size or with a lying header
// (every asset times every kind of damage). The program either shows its one failure
// box or runs with what it could load, and ends with exit code 0 either way.
#include "game/game_fixture.h"
#include "run_program.h"

#include "asset_file.h"
#include "bitmap_bytes.h"
#include "colors.h"
#include "display/display_objects.h"
#include "display/game_title.h"

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int FRAMES = 20;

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
    Bytes bytes = ::Asset(name).bytes;
    const std::uint32_t pixelsAt = GetU32(bytes, PIXELS_AT);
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
        PutU32(bytes, INFO_AT + 4, 16);
        PutU32(bytes, INFO_AT + 8, 8);
        PutU32(bytes, FILE_SIZE_AT, static_cast<std::uint32_t>(bytes.size()));
        break;
    }
    case Damage::TallerThanItsRows:
        PutU32(bytes, INFO_AT + 8, GetU32(bytes, INFO_AT + 8) * 2);
        break;
    case Damage::HeaderBeyondTheEnd:
        PutU32(bytes, INFO_AT, 0x7FFFFFF0);
        break;
    case Damage::HeadersOnly:
        bytes.resize(INFO_AT + INFO_SIZE);
        break;
    case Damage::PixelsFarPastTheEnd:
        PutU32(bytes, PIXELS_AT, 0x7FFFFFF0);
        break;
    case Damage::DimensionsFarBeyond:
        PutU32(bytes, INFO_AT + 4, 30000);
        PutU32(bytes, INFO_AT + 8, 30000);
        break;
    case Damage::LongHeader:
        // A 124-byte info header: the bitmap still reads, the palette loader's file
        // path takes only a 40-byte one and keeps its default colours.
        bytes.insert(bytes.begin() + INFO_AT + INFO_SIZE, 124 - INFO_SIZE, 0);
        PutU32(bytes, INFO_AT, 124);
        PutU32(bytes, PIXELS_AT, pixelsAt + 124 - INFO_SIZE);
        PutU32(bytes, FILE_SIZE_AT, static_cast<std::uint32_t>(bytes.size()));
        break;
    }
    return bytes;
}

struct Asset {
    const char *name; // as the case names begin
    const char *resource;
    const char *box; // the failure box's text when its bitmap cannot be loaded
};

const Asset ASSETS[] = {
    {"Backimg", "BACKIMG", "DDLoadBitmap BackImage FAILED"},
    {"Strings", "STRINGS", "DDLoadBitmap Strings FAILED"},
    {"Title", "TITLE", "DDLoadBitmap Title FAILED"},
    {"Chara", "CHARA", "DDLoadBitmap Chara FAILED"},
};

struct Kind {
    const char *name; // as the case names end
    Damage damage;
    bool loads; // the bitmap still loads: the game runs
    // Of the palette built from BACKIMG's file: the default colours stay.
    bool defaultPalette;
};

const Kind KINDS[] = {
    {"Missing", Damage::Missing, false, true},
    {"Truncated", Damage::Truncated, false, false},
    {"WrongSize", Damage::WrongSize, true, false},
    {"Taller", Damage::TallerThanItsRows, false, false},
    {"HeaderBeyondEnd", Damage::HeaderBeyondTheEnd, false, true},
    {"HeadersOnly", Damage::HeadersOnly, false, true},
    {"PixelsPastTheEnd", Damage::PixelsFarPastTheEnd, false, false},
    {"DimensionsFarBeyond", Damage::DimensionsFarBeyond, false, false},
    {"LongHeader", Damage::LongHeader, true, true},
};

using BadAsset = std::tuple<Asset, Kind>;

bool SameEntries(const std::vector<PALETTEENTRY> &a, const std::vector<PALETTEENTRY> &b) {
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(PALETTEENTRY)) == 0;
}

class BadAssetTest : public GameTest, public ::testing::WithParamInterface<BadAsset> {
  protected:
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

    // Each case in a working directory of its own, left again afterwards.
    ScopedWorkingDirectory directory;
    int frames = 0;
    std::vector<PALETTEENTRY> palette;
};

TEST_P(BadAssetTest, FailsOnceWithItsBoxOrRunsAndExitsWithZero) {
    const auto &[asset, kind] = GetParam();
    TestHideResource(asset.resource);
    if (kind.damage != Damage::Missing) {
        WriteFile(asset.resource, Damaged(asset.resource, kind.damage));
    }
    EXPECT_EQ(RunGame(), 0);
    EXPECT_EQ(TestWindow(), nullptr);
    EXPECT_EQ(directDraw, nullptr);
    const std::vector<TestMessageBox> &boxes = TestMessageBoxes();
    if (kind.loads) {
        EXPECT_TRUE(boxes.empty()) << boxes.front().text;
        EXPECT_EQ(frames, FRAMES);
        // Only BACKIMG's file gives the palette.
        if (kind.defaultPalette && std::strcmp(asset.resource, "BACKIMG") == 0) {
            EXPECT_TRUE(SameEntries(palette, DefaultPalette()));
        } else {
            EXPECT_FALSE(SameEntries(palette, DefaultPalette()));
        }
    } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, asset.box);
        EXPECT_EQ(boxes[0].caption, GAME_TITLE);
        EXPECT_EQ(frames, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EachAsset, BadAssetTest,
                         ::testing::Combine(::testing::ValuesIn(ASSETS),
                                            ::testing::ValuesIn(KINDS)),
                         [](const ::testing::TestParamInfo<BadAsset> &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

} // namespace
