// The glyph sheet, STRINGS: 75 x 6 cells of the game's glyph size. Bands 0 to 4 hold
// the font's codes, cell n showing code FIRST_GLYPH_CODE + n, each band in its own
// white-to-colour gradient; band 5 holds a cyan cursor block over cells 1 to 5.
// Everything that is not ink is transparent.
#include "artwork.h"

#include "font.h"
#include "palette.h"
#include "scenes/layout.h"

namespace {

constexpr int CELL_WIDTH = GLYPH_WIDTH;
constexpr int CELL_HEIGHT = GLYPH_BOTTOM - GLYPH_TOP;

// A glyph grid cell becomes two pixel rows in column 1 + its grid column, and for a
// bolder stroke also in the column to its right unless that would close a one-cell
// gap; all within columns 1 to 6 and rows 1 to 14 of its cell, the top row empty.
void DrawGlyph(Canvas &canvas, int code, int band) {
    const Indices &ramp = Palette().glyphRamps[static_cast<std::size_t>(band)];
    const int left = CELL_WIDTH * (code - FIRST_GLYPH_CODE);
    const int top = CELL_HEIGHT * band;
    for (int y = 1; y <= 2 * GLYPH_ROWS; ++y) {
        const std::uint8_t color = ramp[static_cast<std::size_t>((y - 1) * 7 / 13)];
        for (int x = 1; x <= GLYPH_COLUMNS + 1; ++x) {
            const int row = (y - 1) / 2;
            const bool stroke = GlyphInk(code, x - 1, row);
            const bool bold = GlyphInk(code, x - 2, row) && !GlyphInk(code, x, row);
            if (stroke || bold) {
                Put(canvas, left + x, top + y, color);
            }
        }
    }
}

// A checkered cyan block inside a dashed frame, over cells 1 to 5 of band 5.
void DrawCursor(Canvas &canvas) {
    const Shades &cyan = Palette().tokens[2];
    const int left = CELL_WIDTH, right = 6 * CELL_WIDTH;
    const int top = CELL_HEIGHT * GLYPH_SET_BANDS + 1, bottom = CELL_HEIGHT * (GLYPH_SET_BANDS + 1);
    for (int x = left; x < right; ++x) {
        if (x / 2 % 2 == 0) {
            Put(canvas, x, top, cyan.highlight);
            Put(canvas, x, bottom - 1, cyan.highlight);
        }
    }
    for (int y = top; y < bottom; ++y) {
        if (y / 2 % 2 == 0) {
            Put(canvas, left, y, cyan.highlight);
            Put(canvas, right - 1, y, cyan.highlight);
        }
    }
    for (int y = top + 2; y < bottom - 2; ++y) {
        for (int x = left + 2; x < right - 2; ++x) {
            const bool even = ((x - left) / 2 + (y - top) / 2) % 2 == 0;
            Put(canvas, x, y, even ? cyan.light : cyan.dark);
        }
    }
}

} // namespace

Canvas DrawStrings() {
    constexpr AssetShape SHAPE = *FindAssetShape("STRINGS");
    Canvas canvas = MakeCanvas(SHAPE.width, SHAPE.height, INDEX_TRANSPARENT);
    for (int band = 0; band < GLYPH_SET_BANDS; ++band) {
        for (int code = FIRST_GLYPH_CODE; code <= LAST_GLYPH_CODE; ++code) {
            DrawGlyph(canvas, code, band);
        }
    }
    DrawCursor(canvas);
    return canvas;
}
