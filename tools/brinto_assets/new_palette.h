// A new shared colour table for the colours a maker's pictures bring: every colour
// the pictures use, the entries the game relies on kept where they are, 256 distinct
// colours in all.
#pragma once

#include "bitmap_file.h"
#include "scenes/palette_indices.h"

#include <array>
#include <string>
#include <vector>

// Kept with their colours at their indices: the reserved first and last entries (a
// palette shows them black and white on a display that reserves them), the title
// screen's fill and the transparent index.
inline constexpr std::array<std::uint8_t, 4> KEPT_INDICES = {0, TITLE_FILL_INDEX, TRANSPARENT_INDEX,
                                                             255};

struct ColorSource {
    std::string name;
    std::vector<Rgb> colors; // each colour once
};

// The table holding the kept entries of `current` and every colour of `sources`. A
// colour already in `current` keeps its index where that is free, the others take
// the free indices in order, and the entries left over keep `current`'s colour where
// it is not used elsewhere (or else take a colour no other entry has). False when
// the colours do not fit: `reason` says how many too many, and which source goes
// past 256 when they are counted in order.
bool BuildColorTable(const ColorTable &current, const std::vector<ColorSource> &sources,
                     ColorTable &table, std::string &reason);
