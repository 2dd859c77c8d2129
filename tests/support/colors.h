// The colour oracles of the tests, worked out independently of the platform: the
// default colour cube a palette starts from, and the nearest-colour match GDI makes
// when it stores a colour in an 8-bit surface.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// Entry `index` of the default colour cube: red and green take eight levels, blue four.
PALETTEENTRY DefaultEntry(int index);
// All 256 entries of the default colour cube.
std::vector<PALETTEENTRY> DefaultPalette();

// The index of the colour nearest to `color` among `colors` by squared distance, the
// lowest index of equally near ones. Colours as 0x00RRGGBB or as COLORREF, the same
// order for both.
template <typename Colors> int NearestIndex(const Colors &colors, std::uint32_t color) {
    long best = -1;
    int index = 0;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const auto other = static_cast<std::uint32_t>(colors[i]);
        const long first = long(color >> 16 & 0xFF) - long(other >> 16 & 0xFF);
        const long second = long(color >> 8 & 0xFF) - long(other >> 8 & 0xFF);
        const long third = long(color & 0xFF) - long(other & 0xFF);
        const long distance = first * first + second * second + third * third;
        if (best < 0 || distance < best) {
            best = distance;
            index = static_cast<int>(i);
        }
    }
    return index;
}
