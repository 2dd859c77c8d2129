// Colour matching through GDI: with the asset palette in force a colour written
// into an 8-bit surface reads back as its palette index (TRANSPARENT_COLOR as 145),
// or as the nearest shown colour's index, and the probed pixel keeps its previous
// value afterwards.
#include "bitmaps/bitmap_surface.h"
#include "bitmaps/color_key.h"
#include "display/display_objects.h"
#include "tests/conformance/display_session.h"
#include "tests/conformance/pictures.h"

#include "imported.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Probe {
    const char *asset;
    COLORREF color;
    DWORD index;  // expected result
    bool artwork; // a colour of the generator's artwork, not of the game's rules
};

TEST(ColorMatching, FindsThePaletteIndexAndPutsThePixelBack) {
    const Probe probes[] = {
        {"STRINGS", TRANSPARENT_COLOR, 145, false}, {"TITLE", TRANSPARENT_COLOR, 145, false},
        {"CHARA", TRANSPARENT_COLOR, 145, false},   {"BACKIMG", TRANSPARENT_COLOR, 145, false},
        {"BACKIMG", RGB(185, 196, 188), 25, true},  {"BACKIMG", RGB(236, 3, 14), 112, true},
        {"BACKIMG", RGB(7, 4, 48), 128, false},     {"BACKIMG", RGB(121, 134, 150), 140, true},
        {"BACKIMG", RGB(251, 254, 16), 240, true},
    };
    for (const Probe &probe : probes) {
        if (probe.artwork && Imported(probe.asset)) {
            continue; // a maker's palette has colours of its own
        }
        SCOPED_TRACE(testing::Message() << probe.asset << " colour 0x" << std::hex << probe.color);
        LPDIRECTDRAWSURFACE7 surface = DDLoadBitmap(Display().directDraw, probe.asset, 0, 0);
        ASSERT_NE(surface, nullptr);
        const Indices before = ReadSurface(surface);
        EXPECT_EQ(DDFindColorValue(surface, probe.color), probe.index);
        const Indices after = ReadSurface(surface);
        EXPECT_EQ(after.pixels, before.pixels);
        surface->Release();
    }
}

TEST(ColorMatching, ColoursOfTheReservedEntriesFindTheNearestShownOne) {
    const EmbeddedAsset backimg = LoadAsset("BACKIMG");
    const std::vector<COLORREF> shown = ShownColors(backimg);
    LPDIRECTDRAWSURFACE7 surface = MakeOffscreenSurface(8, 8);
    ASSERT_NE(surface, nullptr);
    for (COLORREF color :
         {TableColor(backimg, 0), TableColor(backimg, 255), RGB(0, 0, 0), RGB(255, 255, 255)}) {
        SCOPED_TRACE(testing::Message() << "colour 0x" << std::hex << color);
        EXPECT_EQ(DDFindColorValue(surface, color), static_cast<DWORD>(NearestIndex(shown, color)));
    }
    EXPECT_NE(DDFindColorValue(surface, TableColor(backimg, 0)), 0u);
    EXPECT_NE(DDFindColorValue(surface, TableColor(backimg, 255)), 255u);
    surface->Release();
}

TEST(ColorMatching, InvalidColourReadsTheTopLeftPixel) {
    for (const char *name : {"BACKIMG", "TITLE", "CHARA"}) {
        SCOPED_TRACE(name);
        LPDIRECTDRAWSURFACE7 surface = DDLoadBitmap(Display().directDraw, name, 0, 0);
        ASSERT_NE(surface, nullptr);
        const DWORD topLeft = ReadSurface(surface).At(0, 0);
        EXPECT_EQ(DDFindColorValue(surface, CLR_INVALID), topLeft);
        EXPECT_EQ(ReadSurface(surface).At(0, 0), topLeft);
        surface->Release();
    }
}

} // namespace
