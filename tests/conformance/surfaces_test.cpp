// Surface calls the recovery and the frames rely on: Restore answers DD_OK for a
// surface that was not lost and keeps its colour key, and Flip shows what was
// drawn on the back buffer.
#include "bitmaps/bitmap_surface.h"
#include "bitmaps/color_key.h"
#include "display/display_objects.h"
#include "scenes/layout.h"
#include "scenes/palette_indices.h"
#include "tests/conformance/display_session.h"
#include "tests/conformance/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

HRESULT Fill(LPDIRECTDRAWSURFACE7 surface, DWORD index) {
    DDBLTFX effects{};
    effects.dwSize = sizeof(effects);
    effects.dwFillColor = index;
    return surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
}

bool AllAre(const Indices &picture, int index) {
    return !picture.pixels.empty() &&
           std::all_of(picture.pixels.begin(), picture.pixels.end(),
                       [index](std::uint8_t pixel) { return pixel == index; });
}

TEST(Surfaces, RestoreOfASurfaceNotLostSucceedsAndKeepsTheColourKey) {
    LPDIRECTDRAWSURFACE7 chara = DDLoadBitmap(Display().directDraw, "CHARA", 0, 0);
    ASSERT_NE(chara, nullptr);
    ASSERT_EQ(DDApplyColorKey(chara, TRANSPARENT_COLOR), DD_OK);
    EXPECT_EQ(Display().primary->Restore(), DD_OK);
    EXPECT_EQ(chara->Restore(), DD_OK);

    // The ball's corners are keyed: after the restores they still let the fill through.
    ASSERT_EQ(Fill(Display().backBuffer, TITLE_FILL_INDEX), DD_OK);
    RECT ball = CHARA_SRC_RECT;
    ASSERT_EQ(Display().backBuffer->BltFast(0, 0, chara, &ball, DDBLTFAST_SRCCOLORKEY), DD_OK);
    const Indices shown = ReadSurface(Display().backBuffer);
    const Indices source = ReadSurface(chara);
    for (int y = 0; y < CHARA_SIZE; ++y) {
        for (int x = 0; x < CHARA_SIZE; ++x) {
            const int index = source.At(CHARA_SRC_RECT.left + x, CHARA_SRC_RECT.top + y);
            EXPECT_EQ(shown.At(x, y), index == TRANSPARENT_INDEX ? TITLE_FILL_INDEX : index)
                << x << "," << y;
        }
    }
    chara->Release();
}

TEST(Surfaces, FlipShowsTheBackBuffer) {
    for (DWORD index : {77u, 128u}) {
        SCOPED_TRACE(index);
        ASSERT_EQ(Fill(Display().backBuffer, index), DD_OK);
        HRESULT result;
        do {
            result = Display().primary->Flip(nullptr, 0);
        } while (result == DDERR_WASSTILLDRAWING);
        ASSERT_EQ(result, DD_OK);
        EXPECT_TRUE(AllAre(ReadSurface(Display().primary), static_cast<int>(index)));
    }
}

} // namespace
