// brinto-assets' export gives an indexed PNG of the committed bitmap that any reader
// sees in its colours with the transparent index clear, and its import of that
// picture, or of the same picture in other kinds of PNG, gives the committed bytes.
#include "case_name.h"
#include "tool_runs.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// How the picture imported is made: by the tool's export, or by the test in a kind
// of PNG.
struct RoundTrip {
    const char *name;
    bool toolExport;
    PngKind kind;
};

std::uint32_t Big32(const std::vector<std::uint8_t> &bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes.at(at)) << 24 | bytes.at(at + 1) << 16 |
           bytes.at(at + 2) << 8 | bytes.at(at + 3);
}

// The PNG's chunks by type (the first of each), walked from the signature on.
std::map<std::string, std::vector<std::uint8_t>> Chunks(const std::vector<std::uint8_t> &png) {
    std::map<std::string, std::vector<std::uint8_t>> chunks;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = Big32(png, at);
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                               png.begin() + static_cast<std::ptrdiff_t>(at) + 8);
        const auto data = png.begin() + static_cast<std::ptrdiff_t>(at) + 8;
        chunks.emplace(type,
                       std::vector<std::uint8_t>(data, data + static_cast<std::ptrdiff_t>(std::min(
                                                                  length, png.size() - at - 12))));
        at += 12 + length;
    }
    return chunks;
}

class ToolExport : public testing::TestWithParam<const char *> {};

TEST_P(ToolExport, WritesAnIndexedPngOfTheTableWithTheTransparentIndexClear) {
    const std::string name = GetParam();
    const fs::path tree = MakeTree("export_" + name, TreeFrom::COMMITTED);
    const ToolRun run = RunTool(tree, {"export", name, "out.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::uint8_t> png = ReadFileBytes((tree / "out.png").string());
    const auto chunks = Chunks(png);
    const AssetFile &bitmap = Asset(name);
    ASSERT_TRUE(chunks.count("IHDR"));
    EXPECT_EQ(Big32(chunks.at("IHDR"), 0), static_cast<std::uint32_t>(bitmap.Width()));
    EXPECT_EQ(Big32(chunks.at("IHDR"), 4), static_cast<std::uint32_t>(bitmap.Height()));
    EXPECT_EQ(chunks.at("IHDR").at(8), 8) << "bit depth";
    EXPECT_EQ(chunks.at("IHDR").at(9), 3) << "colour type: palette";
    ASSERT_TRUE(chunks.count("PLTE"));
    ASSERT_EQ(chunks.at("PLTE").size(), 3u * 256);
    for (int i = 0; i < 256; ++i) {
        const auto &plte = chunks.at("PLTE");
        const std::size_t at = 3 * static_cast<std::size_t>(i);
        EXPECT_EQ((AssetRgb{plte[at], plte[at + 1], plte[at + 2]}), bitmap.Color(i)) << i;
    }
    ASSERT_TRUE(chunks.count("tRNS"));
    std::vector<std::uint8_t> alpha(TRANSPARENT_INDEX + 1, 255);
    alpha[TRANSPARENT_INDEX] = 0;
    EXPECT_EQ(chunks.at("tRNS"), alpha);
    // A reader of its own sees the bitmap's colours, clear at the transparent index
    // (whatever colour it gives a clear pixel).
    Picture seen = ReadPng(tree / "out.png");
    for (Rgba &pixel : seen.pixels) {
        pixel = pixel.a == 0 ? CLEAR : pixel;
    }
    ASSERT_EQ(seen.pixels.size(), PictureOf(bitmap).pixels.size());
    EXPECT_TRUE(seen.pixels == PictureOf(bitmap).pixels);
}

INSTANTIATE_TEST_SUITE_P(Assets, ToolExport,
                         testing::Values("BACKIMG", "STRINGS", "TITLE", "CHARA"),
                         [](const auto &info) { return std::string(info.param); });

class ToolRoundTrip : public testing::TestWithParam<RoundTrip> {};

// The tree's bitmap is first made blank (the same table, every pixel 0), so that
// only the import can bring the committed bytes back.
TEST_P(ToolRoundTrip, ImportGivesTheCommittedBytes) {
    const RoundTrip &trip = GetParam();
    for (const std::string name : {"BACKIMG", "STRINGS", "TITLE", "CHARA"}) {
        SCOPED_TRACE(name);
        const fs::path tree =
            MakeTree(std::string("round_trip_") + trip.name + "_" + name, TreeFrom::COMMITTED);
        const AssetFile &committed = Asset(name);
        std::vector<std::uint8_t> png;
        if (trip.toolExport) {
            ASSERT_EQ(RunTool(tree, {"export", name, "picture.png"}).status, 0);
            png = ReadFileBytes((tree / "picture.png").string());
        } else {
            const Rgba key = Opaque(committed.Color(TRANSPARENT_INDEX));
            png = EncodePng(PictureOf(committed), trip.kind, key);
            WriteBytes(tree / "picture.png", png);
        }
        const std::string bitmapPath = "assets/" + name + ".bmp";
        std::vector<std::uint8_t> blank = committed.bytes;
        std::fill(blank.begin() + PIXELS_OFFSET, blank.end(), 0);
        WriteBytes(tree / bitmapPath, blank);
        const ToolRun run = RunTool(tree, {"import", name, "picture.png"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out,
                  "brinto-assets: wrote " + bitmapPath + " and assets/src/" + name + ".png\n");
        EXPECT_TRUE(ReadFileBytes((tree / bitmapPath).string()) == committed.bytes);
        EXPECT_TRUE(ReadFileBytes((tree / "assets/src" / (name + ".png")).string()) == png)
            << "the source kept is the picture imported";
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, ToolRoundTrip,
                         testing::Values(RoundTrip{"export", true, PngKind::PALETTE},
                                         RoundTrip{"rgba", false, PngKind::RGBA},
                                         RoundTrip{"rgb_keyed", false, PngKind::RGB},
                                         RoundTrip{"own_palette", false, PngKind::PALETTE}),
                         CaseName());

} // namespace
