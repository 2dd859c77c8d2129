// What the asset tests look for inside a picture: the indices a rectangle holds and
// where its ink lies.
#pragma once

#include "asset_file.h"
#include "scenes/palette_indices.h"

#include <cstdint>
#include <set>

// A rectangle of pixels, right and bottom exclusive.
struct Area {
    int left, top, right, bottom;
};

// The indices that occur inside the area.
std::set<int> IndicesIn(const AssetFile &asset, Area area);

// The smallest area holding every pixel inside `area` that is not `background`;
// all zero when there is none.
Area InkBounds(const AssetFile &asset, Area area, std::uint8_t background);
