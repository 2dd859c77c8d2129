// What the conformance tests compare: the pixels of an embedded bitmap resource
// (read through the resource functions, as the game's loaders find it) and the
// pixels of a surface (read through a lock), both as 8-bit indices, rows top-down.
#pragma once

#include "colors.h"

#include <windows.h>
#include <ddraw.h>

#include <cstdint>
#include <vector>

struct Indices {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width x height, row 0 first

    std::uint8_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

// An 8-bit bitmap resource of this program: its pixels and its colour table.
struct EmbeddedAsset {
    Indices indices;
    std::vector<RGBQUAD> colors; // 256 entries
};

// The resource `name`; an incomplete or unexpected resource fails the calling test.
EmbeddedAsset LoadAsset(const char *name);

// Writes the bitmap resource `name` as a BMP file at `path` (a file header, then
// the resource's bytes), for the loaders' file fallback. False when it cannot.
bool WriteAssetFile(const char *name, const char *path);

// The surface's pixels through Lock (flags 0, repeated while busy) and Unlock.
Indices ReadSurface(LPDIRECTDRAWSURFACE7 surface);

// The colours of the palette built from `asset`'s table as the display shows it: a
// palette created without DDPCAPS_ALLOW256 keeps entries 0 and 255 black and white.
std::vector<COLORREF> ShownColors(const EmbeddedAsset &asset);

// The index GDI stores for `color` in an 8-bit surface is NearestIndex(shown, color)
// (colors.h): the nearest shown colour.

// The colour of entry `index` of the asset's own table.
COLORREF TableColor(const EmbeddedAsset &asset, int index);
