// The game's bitmaps as the tests and benchmarks read them, independently of the
// platform's bitmap reader: 8-bit pictures stored bottom-up after an info header and
// a 256-entry colour table, held as the bytes of a BMP file, taken from the committed
// files in assets/ or from the bytes of a bitmap resource. Every read is checked
// against the bytes there are: a field, colour or pixel outside them throws
// std::out_of_range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AssetRgb {
    int r, g, b;
    bool operator==(const AssetRgb &) const = default;
};

struct AssetFile {
    std::string name;
    std::vector<std::uint8_t> bytes; // the whole BMP file, its file header first

    // Little-endian fields at a byte offset of the file.
    std::uint32_t U16(std::size_t offset) const;
    std::uint32_t U32(std::size_t offset) const;
    int Width() const;
    int Height() const;
    int BitCount() const;
    // Colour-table entry (0 to 255): (red, green, blue) and the reserved fourth byte.
    AssetRgb Color(int index) const;
    int Reserved(int index) const;
    // The palette index at (x, y), row 0 the top row of the picture.
    std::uint8_t Pixel(int x, int y) const;
};

// Where the parts of the committed files begin: the info header after the file
// header, the pixels after a 40-byte info header and the 256 colours.
inline constexpr std::size_t FILE_HEADER_BYTES = 14;
inline constexpr std::size_t PIXELS_OFFSET = FILE_HEADER_BYTES + 40 + 256 * 4;

// The whole file at `path`; empty when it cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const std::string &path);

// The committed file assets/<name>.bmp, read once and kept. A missing file, or one
// shorter than its headers and colour table, throws std::runtime_error.
const AssetFile &Asset(const std::string &name);

// A bitmap resource's `size` bytes behind the file header that the loaders' file
// path reads them with (the pixels after the info header and 256 colours).
AssetFile AssetFromResource(const std::string &name, const std::uint8_t *resource,
                            std::size_t size);
