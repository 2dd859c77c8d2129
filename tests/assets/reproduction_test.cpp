// The generator redraws the committed files byte for byte, and a third-party reader
// (ImageMagick's identify) sees each as an 8-bit palette image of the right size
// with the same colours where we read them.
#include "asset_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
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

TEST(Generator, ReproducesTheCommittedFiles) {
    const std::filesystem::path out = std::filesystem::path(SCRATCH_DIR) / "regenerated";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const std::string command = std::string("\"") + MAKE_ASSETS + "\" \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char *name : NAMES) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> made =
            ReadBytes((out / (std::string(name) + ".bmp")).string());
        const std::vector<std::uint8_t> &committed = Asset(name).bytes;
        ASSERT_EQ(made.size(), committed.size());
        const auto mismatch = std::mismatch(made.begin(), made.end(), committed.begin());
        EXPECT_TRUE(mismatch.first == made.end())
            << "first difference at byte " << (mismatch.first - made.begin());
    }
}

class ThirdPartyReader : public testing::TestWithParam<const char *> {
  protected:
    void SetUp() override {
        if (std::string(IDENTIFY).empty()) {
            GTEST_SKIP() << "ImageMagick's identify is not installed";
        }
    }
    std::string Path() const {
        return std::string(ASSETS_DIR) + "/" + GetParam() + ".bmp";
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

INSTANTIATE_TEST_SUITE_P(Assets, ThirdPartyReader, testing::ValuesIn(NAMES),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
