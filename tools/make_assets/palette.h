// The one colour table shared by all four bitmaps: 256 distinct colours, the fixed
// entries the game relies on, and around them the ramps the artwork is drawn with.
#pragma once

#include "bitmap_file.h"
#include "scenes/palette_indices.h"

#include <array>
#include <cstdint>
#include <vector>

// Entries the game depends on by index.
inline constexpr std::uint8_t INDEX_SKY = 0;                         // near-black space
inline constexpr std::uint8_t INDEX_LOGO = 25;                       // title lettering
inline constexpr std::uint8_t INDEX_RED = 112;                       // the player's red ball
inline constexpr std::uint8_t INDEX_NAVY = TITLE_FILL_INDEX;         // title screen fill
inline constexpr std::uint8_t INDEX_SLATE = 140;                     // side bands of the background
inline constexpr std::uint8_t INDEX_TRANSPARENT = TRANSPARENT_INDEX; // colour-keyed pixels
inline constexpr std::uint8_t INDEX_YELLOW = 240;                    // title prompt

using Indices = std::vector<std::uint8_t>;

// Five shades of one colour, lightest first: highlight, light, base, dark, shadow.
struct Shades {
    std::uint8_t highlight, light, base, dark, shadow;
};

struct AssetPalette {
    ColorTable colors;
    Indices space;                      // every colour the space scene may use
    std::array<Indices, 5> glyphRamps;  // per glyph band: 8 levels from white down
    std::array<Shades, 6> blocks;       // red, yellow, green, blue, light blue, grey
    std::array<Shades, 6> bricks;       // darker shades of the same six
    std::array<Shades, 6> tokens;       // red, purple, cyan, orange, blue, brown
    Shades magenta;                     // bars
    Shades tan;                         // paddles
    std::array<std::uint8_t, 4> sparks; // white, pale yellow, orange, deep orange
    std::uint8_t letterShadow;          // outline of the token letters
    std::uint8_t green;                 // title screen green
    std::uint8_t white;
    std::array<std::array<std::uint8_t, 6>, 4> ballBase; // four groups of six balls
    std::array<std::array<std::uint8_t, 6>, 4> ballDark;
    std::array<std::uint8_t, 4> ballLight;
};

const AssetPalette &Palette();

// The entry of `candidates` nearest to the colour (squared distance, first wins ties).
std::uint8_t Nearest(const Indices &candidates, int r, int g, int b);
