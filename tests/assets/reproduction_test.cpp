// The generator redraws the committed files byte for byte (the asset tool imports a
// bitmap imported from a maker's picture again from its source), and a third-party reader
// (ImageMagick's identify) sees each bitmap as an 8-bit palette image of the right
// size with the same colours where we read them, and the icon files as icons of
// the sizes they are made in, transparent in the corner and opaque in the middle.
#include "asset_file.h"
#include "imported.h"
#include "our_programs.h"
#include "tool_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

const char *const NAMES[] = {"BACKIMG", "STRINGS", "TITLE", "CHARA"};

std::string Output(const std::string &command) {
    std::string output;
    std::FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        output += buffer.data();
    }
    pclose(pipe);
    return output;
}

// An imported bitmap made again from its kept source, in a tree of its own whose
// copy of the bitmap is blank until then (the same table, every pixel 0).
std::vector<std::uint8_t> Reimported(const std::string &name) {
    const std::filesystem::path tree = MakeTree("reproduced_" + name, TreeFrom::COMMITTED);
    std::vector<std::uint8_t> blank = Asset(name).bytes;
    std::fill(blank.begin() + PIXELS_OFFSET, blank.end(), 0);
    WriteBytes(tree / "assets" / (name + ".bmp"), blank);
    const std::string source = "assets/src/" + name + ".png";
    std::filesystem::create_directories(tree / "assets/src");
    std::filesystem::copy_file(std::filesystem::path(BRINTO_ASSET_DIR) / "src" / (name + ".png"),
                               tree / source);
    const ToolRun run = RunTool(tree, {"import", name, source});
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadFileBytes((tree / "assets" / (name + ".bmp")).string());
}

TEST(Generator, ReproducesTheCommittedFiles) {
    const std::filesystem::path out = std::filesystem::path(SCRATCH_DIR) / "regenerated";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    ASSERT_EQ(RunOurProgram(MAKE_ASSETS, {out.string()}), 0) << MAKE_ASSETS << " " << out.string();
    // The four bitmaps and the program's icon in both its formats.
    for (const std::string file :
         {"BACKIMG.bmp", "STRINGS.bmp", "TITLE.bmp", "CHARA.bmp", "brinto.ico", "brinto.png"}) {
        SCOPED_TRACE(file);
        const std::string name = file.substr(0, file.find('.'));
        const bool imported = file.ends_with(".bmp") && Imported(name);
        const std::vector<std::uint8_t> made =
            imported ? Reimported(name) : ReadFileBytes((out / file).string());
        const std::vector<std::uint8_t> committed =
            ReadFileBytes(std::string(BRINTO_ASSET_DIR) + "/" + file);
        ASSERT_FALSE(committed.empty());
        ASSERT_EQ(made.size(), committed.size());
        const auto mismatch = std::mismatch(made.begin(), made.end(), committed.begin());
        EXPECT_TRUE(mismatch.first == made.end())
            << "first difference at byte " << (mismatch.first - made.begin());
    }
}

// The page's app icons: the same bytes on a second run, compressed (a tenth of their
// pixels' bytes at most; the art is flat colours), and, to a third-party reader, of their
// size, transparent in the corner and opaque in the middle.
TEST(Generator, WritesTheAppIconsCompressed) {
    std::vector<std::vector<std::uint8_t>> runs[2];
    for (auto &run : runs) {
        const std::filesystem::path out = std::filesystem::path(SCRATCH_DIR) / "app_icons";
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        ASSERT_EQ(RunOurProgram(MAKE_ASSETS, {"--app-icons", out.string()}), 0);
        for (const int size : {192, 512}) {
            SCOPED_TRACE(size);
            const std::string path = (out / ("icon-" + std::to_string(size) + ".png")).string();
            run.push_back(ReadFileBytes(path));
            ASSERT_FALSE(run.back().empty());
            EXPECT_LE(run.back().size() * 10, static_cast<std::size_t>(size * size * 4));
            if (std::string(IDENTIFY).empty()) {
                continue;
            }
            EXPECT_EQ(Output(std::string(IDENTIFY) +
                             " -format '%w %h %[fx:p{0,0}.a] %[fx:p{w/2,h/2}.a]' '" + path +
                             "' 2>&1"),
                      std::to_string(size) + " " + std::to_string(size) + " 0 1");
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
}

class ThirdPartyReader : public testing::TestWithParam<const char *> {
  protected:
    void SetUp() override {
        if (std::string(IDENTIFY).empty()) {
            GTEST_SKIP() << "ImageMagick's identify is not installed";
        }
    }
    std::string Path() const {
        return std::string(BRINTO_ASSET_DIR) + "/" + GetParam() + ".bmp";
    }
};

TEST_P(ThirdPartyReader, SeesAnEightBitPaletteImageOfTheRightSize) {
    const AssetFile &a = Asset(GetParam());
    const std::string seen =
        Output(std::string(IDENTIFY) + " -format '%w %h %z %m %[type]' '" + Path() + "' 2>&1");
    EXPECT_EQ(seen,
              std::to_string(a.Width()) + " " + std::to_string(a.Height()) + " 8 BMP3 Palette");
}

// A pixel whose colour differs from the one in the mirrored row: the reader agrees
// with our reading of it, so the rows are stored in the order we think.
TEST_P(ThirdPartyReader, AgreesOnTheRowOrder) {
    const AssetFile &a = Asset(GetParam());
    for (int y = 0; y < a.Height() / 2; ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.Pixel(x, y) == a.Pixel(x, a.Height() - 1 - y)) {
                continue;
            }
            const AssetRgb c = a.Color(a.Pixel(x, y));
            const std::string seen =
                Output(std::string(IDENTIFY) + " -format '%[pixel:p{" + std::to_string(x) + "," +
                       std::to_string(y) + "}]' '" + Path() + "' 2>&1");
            EXPECT_EQ(seen, "srgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                                std::to_string(c.b) + ")")
                << "at " << x << ", " << y;
            return;
        }
    }
    FAIL() << "picture is symmetric top to bottom";
}

struct IconFile {
    const char *name;
    const char *frames; // identify's "width height" per frame
};

class ThirdPartyIconReader : public testing::TestWithParam<IconFile> {
  protected:
    void SetUp() override {
        if (std::string(IDENTIFY).empty()) {
            GTEST_SKIP() << "ImageMagick's identify is not installed";
        }
    }
    std::string Identify(const std::string &format) const {
        return Output(std::string(IDENTIFY) + " -format '" + format + "' '" + BRINTO_ASSET_DIR +
                      "/" + GetParam().name + "' 2>&1");
    }
};

TEST_P(ThirdPartyIconReader, SeesEverySize) {
    EXPECT_EQ(Identify("%w %h;"), GetParam().frames);
}

TEST_P(ThirdPartyIconReader, SeesATransparentCornerAndAnOpaqueMiddle) {
    // The last frame, the largest: its corner pixel and its centre.
    const std::string frames = GetParam().frames;
    const int last = static_cast<int>(std::count(frames.begin(), frames.end(), ';')) - 1;
    const std::string frame = "[" + std::to_string(last) + "]";
    const std::string path = std::string(BRINTO_ASSET_DIR) + "/" + GetParam().name + frame;
    const std::string alpha = Output(
        std::string(IDENTIFY) + " -format '%[fx:p{0,0}.a] %[fx:p{w/2,h/2}.a]' '" + path + "' 2>&1");
    EXPECT_EQ(alpha, "0 1");
}

INSTANTIATE_TEST_SUITE_P(Icons, ThirdPartyIconReader,
                         testing::Values(IconFile{"brinto.ico", "16 16;32 32;48 48;"},
                                         IconFile{"brinto.png", "48 48;"}),
                         [](const auto &info) {
                             return std::string(info.param.name).substr(7); // ico, png
                         });

INSTANTIATE_TEST_SUITE_P(Assets, ThirdPartyReader, testing::ValuesIn(NAMES),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
