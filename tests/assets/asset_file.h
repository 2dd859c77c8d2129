// Test access to the committed asset files: the raw bytes, the header fields and
// the pixels by (x, y) from the top-left, read independently of the game's loader.
#pragma once

#include "asset_files.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct AssetRgb {
    int r, g, b;
    bool operator==(const AssetRgb &) const = default;
};

struct AssetFile {
    std::string name;
    std::vector<std::uint8_t> bytes;

    std::uint32_t U16(std::size_t offset) const;
    std::uint32_t U32(std::size_t offset) const;
    int Width() const;
    int Height() const;
    // Colour-table entry: (red, green, blue) and the reserved fourth byte.
    AssetRgb Color(int index) const;
    int Reserved(int index) const;
    // The palette index at (x, y), row 0 the top row of the picture.
    std::uint8_t Pixel(int x, int y) const;
};

inline constexpr std::size_t FILE_HEADER_BYTES = 14;
inline constexpr std::size_t PIXELS_OFFSET = 14 + 40 + 256 * 4;
inline constexpr std::uint8_t TRANSPARENT_INDEX = 145;

// The committed file assets/<name>.bmp (AssetFileBytes), with its header read.
const AssetFile &Asset(const std::string &name);

// A rectangle of pixels, right and bottom exclusive.
struct Area {
    int left, top, right, bottom;
};

// The indices that occur inside the area.
std::set<int> IndicesIn(const AssetFile &asset, Area area);

// The smallest area holding every pixel inside `area` that is not `background`;
// all zero when there is none.
Area InkBounds(const AssetFile &asset, Area area, std::uint8_t background);
