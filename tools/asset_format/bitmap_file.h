// The game's four bitmaps as files: their names and sizes, and the one format they
// are stored in, an uncompressed 8-bit BMP file with the 14-byte file header, a
// 40-byte info header, a full colour table of 256 entries and the rows bottom-up,
// each exactly `width` bytes (every width is a multiple of 4). The generator writes
// it; the asset tool reads it back and writes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb &) const = default;
};

// A colour as one number, 0xRRGGBB.
inline std::uint32_t Packed(Rgb c) {
    return static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b;
}

// The colour table every bitmap shares, by index.
using ColorTable = std::array<Rgb, 256>;

// An 8-bit picture: palette indices, row 0 at the top.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height, row by row from the top
};

struct AssetShape {
    const char *name;
    int width;
    int height;
};

// BACKIMG, STRINGS, TITLE and CHARA, in that order.
inline constexpr std::array<AssetShape, 4> ASSET_SHAPES = {
    {{"BACKIMG", 640, 640}, {"STRINGS", 600, 96}, {"TITLE", 640, 480}, {"CHARA", 192, 112}}};

// STRINGS' glyph set: each of its first GLYPH_SET_BANDS bands of glyph cells holds the
// character codes from the game's first glyph code (FIRST_GLYPH_CODE, scenes/layout.h)
// to LAST_GLYPH_CODE.
inline constexpr int GLYPH_SET_BANDS = 5;
inline constexpr int LAST_GLYPH_CODE = 94;

// The shape of the bitmap called `name`; null for any other name.
constexpr const AssetShape *FindAssetShape(std::string_view name) {
    for (const AssetShape &shape : ASSET_SHAPES) {
        if (name == shape.name) {
            return &shape;
        }
    }
    return nullptr;
}

std::vector<std::uint8_t> EncodeBmp(const Canvas &canvas, const ColorTable &colors);

// Reads a file of exactly the format above into `canvas` and `colors`. Anything else
// (another header, depth or compression, a table entry with its fourth byte set, a
// size that does not match the headers) gives false and says what in `reason`.
bool DecodeBmp(const std::vector<std::uint8_t> &bytes, Canvas &canvas, ColorTable &colors,
               std::string &reason);

bool WriteFile(const std::string &path, const std::vector<std::uint8_t> &bytes);
