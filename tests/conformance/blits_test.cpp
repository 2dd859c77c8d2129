// BltFast with and without the source colour key, its rectangle checks, and the
// colour fill, on the back buffer of the exclusive display as the game uses them.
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

// The back buffer under the copies holds the title's fill.
constexpr int FILL = TITLE_FILL_INDEX;

// Null rectangles make the blit cover the whole surface, and a colour fill reads no source, so
// that argument is null too. dwFillColor is the raw pixel value, here a palette index and not a
// COLORREF. DirectDraw goes by dwSize, so it is set before the call. With DDBLT_WAIT a busy
// blitter is waited for instead of being reported as DDERR_WASSTILLDRAWING.
HRESULT Fill(LPDIRECTDRAWSURFACE7 surface, DWORD index) {
    DDBLTFX effects{};
    effects.dwSize = sizeof(effects);
    effects.dwFillColor = index;
    return surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
}

TEST(ColorFill, CoversTheWholeBackBufferWithOneIndex) {
    // 0 and 255 are the entries reserved for black and white, and 145 is the index
    // TRANSPARENT_COLOR matches to; a fill has to write them like any other value.
    for (DWORD index : {0u, 128u, 145u, 255u}) {
        SCOPED_TRACE(index);
        ASSERT_EQ(Fill(Display().backBuffer, index), DD_OK);
        const Indices shown = ReadSurface(Display().backBuffer);
        EXPECT_EQ(shown.width, 640);
        EXPECT_EQ(shown.height, 480);
        EXPECT_EQ(std::count(shown.pixels.begin(), shown.pixels.end(), index),
                  static_cast<long>(shown.pixels.size()));
    }
}

// The source rectangle is in the asset's own pixels, and x, y is where its top-left corner lands
// on the back buffer. There is no target size because BltFast does not stretch.
struct Copy {
    const char *asset;
    RECT source;
    int x, y;
    DWORD flags;
};

// The glyph cell of character code `code`.
constexpr RECT GlyphCell(int code) {
    // The right edge is exclusive: FIRST_GLYPH_CODE gives columns 0 up to GLYPH_WIDTH, and the
    // next code starts at GLYPH_WIDTH. The code is not range-checked, which lets the refusal test
    // ask for a cell past the sheet.
    return {(code - FIRST_GLYPH_CODE) * GLYPH_WIDTH, GLYPH_TOP,
            (code - FIRST_GLYPH_CODE + 1) * GLYPH_WIDTH, GLYPH_BOTTOM};
}

TEST(BltFast, CopiesTheRectangleAndSkipsKeyedPixelsOnlyWhenAsked) {
    const Copy copies[] = {
        {"BACKIMG", BACKGROUND_RECT, 0, 0, DDBLTFAST_NOCOLORKEY},
        {"TITLE", TITLE_LOGO_RECT, TITLE_LOGO_X, TITLE_LOGO_Y, DDBLTFAST_SRCCOLORKEY},
        {"TITLE", TITLE_PROMPT_RECT, TITLE_PROMPT_X, TITLE_PROMPT_Y, DDBLTFAST_SRCCOLORKEY},
        {"TITLE", TITLE_PROMPT_RECT, TITLE_PROMPT_X, TITLE_PROMPT_Y, DDBLTFAST_NOCOLORKEY},
        {"CHARA", CHARA_SRC_RECT, CHARA_START_X, CHARA_START_Y, DDBLTFAST_SRCCOLORKEY},
        {"CHARA", CHARA_SRC_RECT, 632, 472, DDBLTFAST_NOCOLORKEY}, // the bottom-right corner
        // The F of "0060 FPS", the sixth character of the line.
        {"STRINGS", GlyphCell('F'), FPS_LINE_X + 5 * GLYPH_WIDTH, FPS_LINE_Y,
         DDBLTFAST_SRCCOLORKEY},
    };
    for (const Copy &copy : copies) {
        SCOPED_TRACE(testing::Message()
                     << copy.asset << " to " << copy.x << "," << copy.y << " flags " << copy.flags);
        LPDIRECTDRAWSURFACE7 source = DDLoadBitmap(Display().directDraw, copy.asset, 0, 0);
        ASSERT_NE(source, nullptr);
        // The key is set for the DDBLTFAST_NOCOLORKEY copies as well, so that the flag alone
        // decides whether keyed pixels are skipped.
        ASSERT_EQ(DDApplyColorKey(source, TRANSPARENT_COLOR), DD_OK);
        ASSERT_EQ(Fill(Display().backBuffer, FILL), DD_OK);
        RECT rect = copy.source;
        ASSERT_EQ(Display().backBuffer->BltFast(copy.x, copy.y, source, &rect, copy.flags), DD_OK);

        // The expected pixels come from the loaded surface and not from the asset, because loading
        // matches colours to the palette and can change an index.
        const Indices picture = ReadSurface(source);
        const Indices shown = ReadSurface(Display().backBuffer);
        const int width = copy.source.right - copy.source.left;
        const int height = copy.source.bottom - copy.source.top;
        int wrong = 0;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                int expected = FILL;
                const int sx = x - copy.x;
                const int sy = y - copy.y;
                // For the copy to 632,472 the screen pixel 635,474 gives sx 3 and sy 2, so it is
                // compared with the source pixel 3 right of and 2 below the rectangle's corner.
                // Pixels outside the rectangle must still hold FILL.
                if (sx >= 0 && sx < width && sy >= 0 && sy < height) {
                    const int index = picture.At(copy.source.left + sx, copy.source.top + sy);
                    // DDBLTFAST_NOCOLORKEY is 0, so it can be tested for by equality but not with
                    // a bit mask.
                    if (copy.flags == DDBLTFAST_NOCOLORKEY || index != TRANSPARENT_INDEX) {
                        expected = index;
                    }
                }
                // The count goes up for each mismatch, but just the first five are printed, so a
                // wholly wrong picture does not flood the log.
                if (shown.At(x, y) != expected && wrong++ < 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(shown.At(x, y))
                                  << ", expected " << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        source->Release();
    }
}

TEST(BltFast, RefusesRectanglesOutsideEitherSurface) {
    // Two of these overlap their surface in part: rows 90 to 106 leave a sheet 96 rows high, and a
    // rectangle 8 wide placed at 633 would end at 641 on a 640-wide buffer.
    const Copy copies[] = {
        {"STRINGS", GlyphCell(FIRST_GLYPH_CODE + 75), 0, 0,
         DDBLTFAST_SRCCOLORKEY},                                   // past the sheet
        {"STRINGS", {0, 90, 8, 106}, 0, 0, DDBLTFAST_SRCCOLORKEY}, // below the sheet
        {"CHARA", CHARA_SRC_RECT, 633, 0, DDBLTFAST_SRCCOLORKEY},  // past the right edge
        {"CHARA", CHARA_SRC_RECT, 0, 473, DDBLTFAST_NOCOLORKEY},   // past the bottom
    };
    for (const Copy &copy : copies) {
        SCOPED_TRACE(testing::Message()
                     << copy.asset << " {" << copy.source.left << "," << copy.source.top << ","
                     << copy.source.right << "," << copy.source.bottom << "} to " << copy.x << ","
                     << copy.y);
        LPDIRECTDRAWSURFACE7 source = DDLoadBitmap(Display().directDraw, copy.asset, 0, 0);
        ASSERT_NE(source, nullptr);
        ASSERT_EQ(Fill(Display().backBuffer, FILL), DD_OK);
        RECT rect = copy.source;
        EXPECT_EQ(Display().backBuffer->BltFast(copy.x, copy.y, source, &rect, copy.flags),
                  DDERR_INVALIDRECT);
        // A refused copy must draw nothing, not even the part that would have fitted, so the whole
        // buffer is checked for the fill.
        const Indices shown = ReadSurface(Display().backBuffer);
        EXPECT_EQ(std::count(shown.pixels.begin(), shown.pixels.end(), FILL),
                  static_cast<long>(shown.pixels.size()));
        source->Release();
    }
}

} // namespace
