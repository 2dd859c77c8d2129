// Bitmaps into surfaces through GDI: a bitmap loaded with width and height 0 gets a
// surface of its own size holding its own indices, each colour matched to the
// palette in force (the bitmaps' table, entries 0 and 255 black and white), and
// DDCopyBitmap stretches a source rectangle onto the whole surface.
#include "bitmaps/bitmap_surface.h"
#include "scenes/layout.h"
#include "tests/conformance/display_session.h"
#include "tests/conformance/pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The index each bitmap index arrives as: its colour matched to the shown palette.
std::vector<int> ArrivingIndices() {
    const EmbeddedAsset backimg = LoadAsset("BACKIMG");
    const std::vector<COLORREF> shown = ShownColors(backimg);
    std::vector<int> arriving;
    for (int i = 0; i < 256; ++i) {
        arriving.push_back(NearestIndex(shown, TableColor(backimg, i)));
    }
    return arriving;
}

std::vector<std::uint8_t> Arriving(const Indices &picture) {
    const std::vector<int> arriving = ArrivingIndices();
    std::vector<std::uint8_t> pixels;
    for (std::uint8_t index : picture.pixels) {
        pixels.push_back(static_cast<std::uint8_t>(arriving[index]));
    }
    return pixels;
}

TEST(Bitmaps, LoadedAtTheirOwnSizeWithTheirOwnIndices) {
    const struct {
        const char *name;
        int width;
        int height;
    } assets[] = {
        {"BACKIMG", 640, 640}, {"STRINGS", 600, 96}, {"TITLE", 640, 480}, {"CHARA", 192, 112}};
    for (const auto &expected : assets) {
        SCOPED_TRACE(expected.name);
        LPDIRECTDRAWSURFACE7 surface = DDLoadBitmap(Display().directDraw, expected.name, 0, 0);
        ASSERT_NE(surface, nullptr);
        DDSURFACEDESC2 description{};
        description.dwSize = sizeof(description);
        description.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
        EXPECT_EQ(surface->GetSurfaceDesc(&description), DD_OK);
        EXPECT_EQ(description.dwWidth, static_cast<DWORD>(expected.width));
        EXPECT_EQ(description.dwHeight, static_cast<DWORD>(expected.height));
        const Indices shown = ReadSurface(surface);
        EXPECT_EQ(shown.pixels, Arriving(LoadAsset(expected.name).indices));
        surface->Release();
    }
}

TEST(Bitmaps, CopyStretchesTheSourceRectangleOntoTheWholeSurface) {
    const struct {
        int x, y, width, height; // source rectangle in CHARA
        int factor;              // the surface is factor times as large
    } copies[] = {
        {CHARA_SRC_RECT.left, CHARA_SRC_RECT.top, CHARA_SIZE, CHARA_SIZE, 2}, // the ball, doubled
        {CHARA_SRC_RECT.left, CHARA_SRC_RECT.top, CHARA_SIZE, CHARA_SIZE, 3}, // the ball, tripled
        {32, 64, 16, 16, 4},                                                  // a token
        {0, 0, 192, 112, 2}, // the whole sheet, given explicitly
    };
    const EmbeddedAsset chara = LoadAsset("CHARA");
    const std::vector<int> arriving = ArrivingIndices();
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), "CHARA", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    for (const auto &copy : copies) {
        SCOPED_TRACE(testing::Message() << "source " << copy.x << "," << copy.y << " " << copy.width
                                        << "x" << copy.height << " times " << copy.factor);
        LPDIRECTDRAWSURFACE7 surface =
            MakeOffscreenSurface(copy.width * copy.factor, copy.height * copy.factor);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(DDCopyBitmap(surface, bitmap, copy.x, copy.y, copy.width, copy.height), DD_OK);
        const Indices shown = ReadSurface(surface);
        int wrong = 0;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                const int expected =
                    arriving[chara.indices.At(copy.x + x / copy.factor, copy.y + y / copy.factor)];
                if (shown.At(x, y) != expected && wrong++ < 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(shown.At(x, y))
                                  << ", expected " << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        surface->Release();
    }
    DeleteObject(bitmap);
}

} // namespace
