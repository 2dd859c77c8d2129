// Resources of the module, the old file functions, and LoadImageA from a resource or
// a BMP file: depths, scaling, and malformed input that gives no handle.
#include "case_name.h"
#include "bitmap_bytes.h"
#include "platform_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class ResourcesTest : public PlatformTest {
  protected:
    // A file in the test's own temporary directory holding `bytes`.
    std::string WriteFile(const char *name, const std::vector<std::uint8_t> &bytes) {
        // The process id keeps test processes that run at the same time out of each other's files.
        // Within one process, a name used again overwrites the earlier file.
        std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("brinto_platform_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::string path = (dir / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller opens the path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Gives null when the file is refused. A cx or cy of 0 keeps the file's own width or height.
    static HBITMAP LoadFile(const std::string &path, int cx = 0, int cy = 0) {
        return static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, cx, cy,
                                               LR_CREATEDIBSECTION | LR_LOADFROMFILE));
    }

    static BITMAP Measure(HBITMAP bitmap) {
        BITMAP measures{};
        // GetObjectA returns the number of bytes it filled in, so anything but the full size means
        // the measures cannot be relied on.
        EXPECT_EQ(GetObjectA(bitmap, sizeof measures, &measures),
                  static_cast<int>(sizeof measures));
        return measures;
    }
};

TEST_F(ResourcesTest, FindsEmbeddedBitmapsByNameWithoutCase) {
    for (const char *name : {"TINY", "tiny", "Tiny"}) {
        SCOPED_TRACE(name);
        HRSRC resource = FindResourceA(nullptr, name, RT_BITMAP);
        ASSERT_NE(resource, nullptr);
        // A 40-byte info header, five colours of 4 bytes and two rows of 2 pixels, each padded to
        // 4 bytes: 68 bytes, with no file header in front.
        EXPECT_EQ(SizeofResource(nullptr, resource), 40u + 5 * 4 + 8);
        const auto *bytes =
            static_cast<const BYTE *>(LockResource(LoadResource(nullptr, resource)));
        ASSERT_NE(bytes, nullptr);
        // The info header starts with its own size, low byte first, so the bytes handed out begin
        // at the header.
        EXPECT_EQ(bytes[0], 40);
    }
    // Name and type must both match: the right name under another type finds nothing, and neither
    // does a number in place of the name.
    EXPECT_EQ(FindResourceA(nullptr, "TINY", MAKEINTRESOURCE(3)), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, "MISSING", RT_BITMAP), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(1), RT_BITMAP), nullptr);
}

TEST_F(ResourcesTest, HiddenAndAddedResources) {
    // Hidden in lower case and looked up in upper case, so hiding has to ignore case as finding
    // does.
    TestHideResource("tiny");
    EXPECT_EQ(FindResourceA(nullptr, "TINY", RT_BITMAP), nullptr);
    std::vector<std::uint8_t> bytes = {1, 2, 3};
    TestAddResource("EXTRA", bytes.data(), bytes.size());
    bytes[0] = 9; // the resource holds its own copy
    // The lookup passes the module's own handle where the others pass null; both reach the
    // resources.
    HRSRC resource = FindResourceA(GetModuleHandleA(nullptr), "extra", RT_BITMAP);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, resource), 3u);
    EXPECT_EQ(static_cast<const BYTE *>(LockResource(LoadResource(nullptr, resource)))[0], 1);
}

TEST_F(ResourcesTest, InventedResourceHandlesFindNothing) {
    // A number that no lookup gave out. The functions have to answer null or 0 without following
    // it as a pointer, which would crash.
    auto invented = reinterpret_cast<HRSRC>(0x12345678);
    EXPECT_EQ(LoadResource(nullptr, invented), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, invented), 0u);
    EXPECT_EQ(LockResource(reinterpret_cast<HGLOBAL>(0x12345678)), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

TEST_F(ResourcesTest, LoadImageReadsTheModulesBitmap) {
    auto bitmap = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), "TINY", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    BITMAP measures = Measure(bitmap);
    EXPECT_EQ(measures.bmWidth, 2);
    EXPECT_EQ(measures.bmHeight, 2);
    EXPECT_EQ(measures.bmBitsPixel, 8);
    // Without the module, or as a file, the resource is not there.
    EXPECT_EQ(LoadImageA(nullptr, "TINY", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
    EXPECT_EQ(
        LoadImageA(nullptr, "TINY", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE),
        nullptr);
    EXPECT_EQ(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(5), IMAGE_BITMAP, 0, 0,
                         LR_CREATEDIBSECTION),
              nullptr);
}

// cx and cy are what the load asks for, width and height what must come out of a 6 x 4 picture:
// {12, 0} doubles the width and keeps the height, giving 12 x 4.
struct ScaleCase {
    int cx;
    int cy;
    int width;
    int height;
};

class LoadImageScaleTest : public ResourcesTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(LoadImageScaleTest, ANonZeroSizeScalesAndZeroKeepsTheDimension) {
    std::string path = WriteFile(
        "scale.bmp", AsFile(BitmapResource(6, 4, {0, 0xFFFFFF}, [](int x, int) { return x & 1; })));
    HBITMAP bitmap = LoadFile(path, GetParam().cx, GetParam().cy);
    ASSERT_NE(bitmap, nullptr);
    BITMAP measures = Measure(bitmap);
    EXPECT_EQ(measures.bmWidth, GetParam().width);
    EXPECT_EQ(measures.bmHeight, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LoadImageScaleTest,
                         ::testing::Values(ScaleCase{0, 0, 6, 4}, ScaleCase{12, 0, 12, 4},
                                           ScaleCase{0, 2, 6, 2}, ScaleCase{3, 8, 3, 8}));

TEST_F(ResourcesTest, AFileLoadsWithItsPixels) {
    std::vector<std::uint32_t> colors = {0x000000, 0x102030, 0x405060};
    std::string path =
        WriteFile("pixels.bmp",
                  AsFile(BitmapResource(3, 2, colors, [](int x, int y) { return (x + y) % 3; })));
    HBITMAP bitmap = LoadFile(path);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    // The index is (x + y) % 3: (1, 0) has colour 1, (2, 1) wraps to colour 0 and (1, 1) has
    // colour 2. Upside down, (1, 0) would show colour 2, so the checks also catch rows in the
    // wrong order.
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0x40, 0x50, 0x60));
    DeleteDC(dc);
}

// make is a plain function pointer, so the lambdas of the cases must not capture anything. The
// test calls it twice and gets fresh bytes both times.
struct MalformedCase {
    const char *name;
    std::vector<std::uint8_t> (*make)();
};

// The sound picture that the damaged cases start from. Each changes one thing in it, so a refusal
// comes from that change.
std::vector<std::uint8_t> Valid() {
    return AsFile(BitmapResource(4, 4, {0, 0xFFFFFF}, [](int x, int y) { return (x ^ y) & 1; }));
}

class MalformedFileTest : public ResourcesTest,
                          public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedFileTest, GivesNoHandle) {
    std::string path = WriteFile("malformed.bmp", GetParam().make());
    EXPECT_EQ(LoadFile(path), nullptr);
    // As a resource (without the file header) it is refused just the same.
    std::vector<std::uint8_t> bytes = GetParam().make();
    // The empty input has nothing behind a file header to offer as a resource, so it is tried as a
    // file only.
    if (bytes.size() > INFO_AT) {
        bytes.erase(bytes.begin(), bytes.begin() + INFO_AT);
        TestAddResource("BAD", bytes.data(), bytes.size());
        EXPECT_EQ(
            LoadImageA(GetModuleHandleA(nullptr), "BAD", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION),
            nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MalformedFileTest,
    ::testing::Values(MalformedCase{"Empty", [] { return std::vector<std::uint8_t>{}; }},
                      MalformedCase{"EndsBeforeTheHeight",
                                    [] {
                                        auto b = Valid();
                                        // Leaves the header's size and width, 4 bytes each, and
                                        // ends where the height would start.
                                        b.resize(INFO_AT + 8);
                                        return b;
                                    }},
                      MalformedCase{"HeaderLyingAboutItsSize",
                                    [] {
                                        auto b = Valid();
                                        // The header claims 4000 bytes, far more than a 4 x 4
                                        // picture of two colours takes, so a reader that believed
                                        // it would look for the colours past the end.
                                        PutU32(b, INFO_AT, 4000);
                                        return b;
                                    }},
                      MalformedCase{"HugeDimensions",
                                    [] {
                                        auto b = Valid();
                                        // 2^30 x 2^30 is 2^60 pixels, which is 0 in 32 bits: a
                                        // size check on a product that wrapped would let this
                                        // through.
                                        PutU32(b, INFO_AT + 4, 1u << 30);
                                        PutU32(b, INFO_AT + 8, 1u << 30);
                                        return b;
                                    }}),
    CaseName());

TEST_F(ResourcesTest, MissingFilesGiveNoHandle) {
    EXPECT_EQ(LoadFile("/nonexistent/brinto.bmp"), nullptr);
    EXPECT_EQ(LoadFile(std::filesystem::temp_directory_path().string()), nullptr); // a directory
}

TEST_F(ResourcesTest, OldFileFunctionsReadWhatIsThere) {
    std::string path = WriteFile("read.bin", {1, 2, 3, 4, 5});
    HFILE file = _lopen(path.c_str(), OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    BYTE buffer[8] = {};
    // Each read moves the position on, so the 5 bytes come as 3, then 2, then 0 at the end, which
    // is not an error.
    EXPECT_EQ(_lread(file, buffer, 3), 3u);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(_lread(file, buffer, 8), 2u); // only what is left
    EXPECT_EQ(_lread(file, buffer, 8), 0u);
    EXPECT_EQ(_lclose(file), 0);
    // Closed, or never opened here: refused.
    EXPECT_EQ(_lread(file, buffer, 1), static_cast<UINT>(HFILE_ERROR));
    // A second close of the same handle fails, so the first one really gave it up.
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
    // 0 is the descriptor of standard input, which _lopen did not hand out; passing it straight to
    // the system could close it.
    EXPECT_EQ(_lclose(0), HFILE_ERROR);
    EXPECT_EQ(_lopen("/nonexistent/brinto", OF_READ), HFILE_ERROR);
    // Opening a directory for reading succeeds on POSIX systems, so it takes a check of its own to
    // refuse one.
    EXPECT_EQ(_lopen(std::filesystem::temp_directory_path().c_str(), OF_READ), HFILE_ERROR);
}

} // namespace
