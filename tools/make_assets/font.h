// Our glyph design for the glyph set's character codes, FIRST_GLYPH_CODE to
// LAST_GLYPH_CODE (digits, upper-case letters and punctuation, a yen sign at 92),
// drawn on a 5 x 7 grid and scaled up by the drawing code: the glyph sheet uses 1 x 2
// with a bold stroke, the title larger.
#pragma once

#include "canvas.h"
#include "scenes/layout.h"

#include <cstdint>

inline constexpr int GLYPH_COLUMNS = 5;
inline constexpr int GLYPH_ROWS = 7;

// Whether grid cell (column, row) of the glyph for `code` is ink; false outside the set.
bool GlyphInk(int code, int column, int row);

// Draws `text` with its top-left at (x, y): each grid cell becomes a
// scaleX x scaleY block, characters `advance` pixels apart.
void DrawText(Canvas &canvas, int x, int y, const char *text, int scaleX, int scaleY, int advance,
              std::uint8_t index);
