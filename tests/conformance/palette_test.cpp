// The palette built from the embedded BACKIMG is the assets' colour table: a surface
// holding every index 0 to 255 shows, through GDI, the table's colours, but for
// entries 0 and 255, which a palette without DDPCAPS_ALLOW256 keeps black and white.
#include "tests/conformance/display_session.h"
#include "tests/conformance/pictures.h"

#include "imported.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Writes index x at (x, 0) of a 256 x 1 surface and reads each pixel's colour back.
std::vector<COLORREF> ColorsOfEveryIndex() {
    std::vector<COLORREF> colors;
    LPDIRECTDRAWSURFACE7 surface = MakeOffscreenSurface(256, 1);
    if (surface == nullptr) {
        return colors;
    }
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    EXPECT_EQ(surface->Lock(nullptr, &description, 0, nullptr), DD_OK);
    auto *row = static_cast<std::uint8_t *>(description.lpSurface);
    for (int x = 0; x < 256; ++x) {
        row[x] = static_cast<std::uint8_t>(x);
    }
    surface->Unlock(nullptr);
    HDC dc = nullptr;
    EXPECT_EQ(surface->GetDC(&dc), DD_OK);
    for (int x = 0; x < 256; ++x) {
        colors.push_back(GetPixel(dc, x, 0));
    }
    surface->ReleaseDC(dc);
    surface->Release();
    return colors;
}

TEST(Palette, FromEmbeddedBackimgIsTheAssetTable) {
    Display();
    const EmbeddedAsset backimg = LoadAsset("BACKIMG");
    ASSERT_EQ(backimg.colors.size(), 256u);
    const std::vector<COLORREF> shown = ColorsOfEveryIndex();
    ASSERT_EQ(shown.size(), 256u);
    for (int i = 1; i < 255; ++i) {
        EXPECT_EQ(shown[i], TableColor(backimg, i)) << "index " << i;
    }
    EXPECT_EQ(shown[0], RGB(0, 0, 0));
    EXPECT_EQ(shown[255], RGB(255, 255, 255));
}

// The title's fill and the transparent colour hold in any palette; the other entries
// are the generator's artwork, passed over once a maker imported BACKIMG (whose table
// is the palette).
TEST(Palette, HoldsTheEntriesTheGameDrawsWith) {
    Display();
    const std::vector<COLORREF> shown = ColorsOfEveryIndex();
    ASSERT_EQ(shown.size(), 256u);
    const struct {
        int index;
        COLORREF color;
        bool artwork;
    } entries[] = {{25, RGB(185, 196, 188), true}, {112, RGB(236, 3, 14), true},
                   {128, RGB(7, 4, 48), false},    {140, RGB(121, 134, 150), true},
                   {145, RGB(21, 141, 91), false}, {240, RGB(251, 254, 16), true}};
    for (const auto &entry : entries) {
        if (!entry.artwork || !Imported("BACKIMG")) {
            EXPECT_EQ(shown[entry.index], entry.color) << "index " << entry.index;
        }
    }
}

} // namespace
