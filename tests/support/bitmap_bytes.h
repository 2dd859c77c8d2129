// Bitmaps built byte by byte for the tests: an info header, a colour table and
// rows, as a resource (no file header) or as a BMP file; and a temporary working
// directory for the file path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where the fields of a BMP file sit: the file header (its size and the offset of the
// pixels), then the info header of INFO_SIZE bytes.
inline constexpr std::size_t FILE_SIZE_AT = 2;
inline constexpr std::size_t PIXELS_AT = 10;
inline constexpr std::size_t INFO_AT = 14;
inline constexpr std::size_t INFO_SIZE = 40;

// Little-endian fields of a header, inside the bytes (outside: std::out_of_range).
void PutU16(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value);
void PutU32(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value);
std::uint32_t GetU32(const std::vector<std::uint8_t> &bytes, std::size_t at);

// One colour-table entry as stored: blue, green, red, reserved.
struct Quad {
    std::uint8_t blue, green, red, reserved;
};

// Entry i of the tests' own colour tables: every entry distinct, none equal to the
// default colour cube's entry of the same index.
Quad TestColor(int index, std::uint8_t reserved = 0);
std::vector<Quad> TestColors(int count, std::uint8_t reserved = 0);

struct DibSpec {
    int width = 4;
    int height = 4;
    int bitCount = 8;
    std::uint32_t clrUsed = 0;
    std::uint32_t headerSize = 40;    // biSize; the header is padded with zeros to this length
    std::vector<Quad> colors;         // stored right after the header
    std::vector<std::uint8_t> pixels; // rows top-down, stride bytes each; empty: filled with 0x77
};

// Header, table and rows (stored bottom-up), as a bitmap resource holds them.
std::vector<std::uint8_t> DibBytes(const DibSpec &spec);
// The same bytes behind a 14-byte file header.
std::vector<std::uint8_t> BmpFileBytes(const DibSpec &spec);
// A resource's bytes behind a file header whose pixel offset follows the table that
// the header's biClrUsed counts.
std::vector<std::uint8_t> AsFile(const std::vector<std::uint8_t> &resource);
void WriteFile(const std::string &path, const std::vector<std::uint8_t> &bytes);

// An 8-bit resource from functions: pixel (x, y) = index(x, y), colour i = colors[i]
// (0x00RRGGBB), biClrUsed the table's length.
template <typename Index>
std::vector<std::uint8_t> BitmapResource(int width, int height,
                                         const std::vector<std::uint32_t> &colors, Index index) {
    DibSpec spec;
    spec.width = width;
    spec.height = height;
    spec.clrUsed = static_cast<std::uint32_t>(colors.size());
    for (std::uint32_t color : colors) {
        spec.colors.push_back({static_cast<std::uint8_t>(color),
                               static_cast<std::uint8_t>(color >> 8),
                               static_cast<std::uint8_t>(color >> 16), 0});
    }
    const int stride = (width + 3) / 4 * 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < stride; ++x) {
            spec.pixels.push_back(x < width ? static_cast<std::uint8_t>(index(x, y)) : 0);
        }
    }
    return DibBytes(spec);
}

// A 24-bit resource: pixel (x, y) = color(x, y) as 0x00RRGGBB.
template <typename Color>
std::vector<std::uint8_t> BitmapResource24(int width, int height, Color color) {
    DibSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = 24;
    const int stride = (3 * width + 3) / 4 * 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t value = color(x, y);
            spec.pixels.push_back(static_cast<std::uint8_t>(value));
            spec.pixels.push_back(static_cast<std::uint8_t>(value >> 8));
            spec.pixels.push_back(static_cast<std::uint8_t>(value >> 16));
        }
        spec.pixels.insert(spec.pixels.end(), static_cast<std::size_t>(stride - 3 * width), 0);
    }
    return DibBytes(spec);
}

// Makes a fresh directory the working directory for its lifetime.
class ScopedWorkingDirectory {
  public:
    ScopedWorkingDirectory();
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory &) = delete;
    ScopedWorkingDirectory &operator=(const ScopedWorkingDirectory &) = delete;

  private:
    std::string previous_;
    std::string directory_;
};
