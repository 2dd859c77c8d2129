// Pixels as GDI sees them: a canvas of 1, 4, 8, 24 or 32 bits per pixel, rows top-down,
// with its colour table (or the palette in force) for depths up to 8. Colours here are
// 0x00RRGGBB; the callers that face the game turn them into COLORREF.
#pragma once

#include <cstdint>

namespace host {

struct Canvas {
    std::uint8_t *bits = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int bitCount = 0;
    int colorCount = 0;             // entries of `colors` in use (up to 256)
    std::uint32_t colors[256] = {}; // for depths up to 8
};

inline bool Inside(const Canvas &canvas, int x, int y) {
    return x >= 0 && y >= 0 && x < canvas.width && y < canvas.height;
}

// The index stored at (x, y) of a canvas of up to 8 bits.
int IndexAt(const Canvas &canvas, int x, int y);
void StoreIndex(Canvas &canvas, int x, int y, int index);

// The colour at (x, y), and storing one: the nearest table entry at depths up to 8.
// StoreColor answers the colour actually stored. (x, y) must be inside.
std::uint32_t ColorAt(const Canvas &canvas, int x, int y);
std::uint32_t StoreColor(Canvas &canvas, int x, int y, std::uint32_t color);

// The entry nearest to `color` (squared distance, the lowest index on a tie, so an
// exact match always wins).
int NearestIndex(const std::uint32_t *colors, int count, std::uint32_t color);

// COLORREF (0x00BBGGRR) and the canvas colour (0x00RRGGBB) into each other.
inline std::uint32_t SwapRedBlue(std::uint32_t color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

} // namespace host
