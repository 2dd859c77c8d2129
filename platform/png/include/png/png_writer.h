// PNG files made whole in memory, for the pictures of the screen that the backends
// write and for the generated icon: 8 bits a channel, no interlace, every row
// unfiltered, the image data in stored (uncompressed) deflate blocks, which every
// reader takes; or, for files kept and sent (the page's app icons), compressed by a
// compressor the caller gives. Needs nothing of the platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The PNG colour types written: palette indices, or red, green, blue and alpha.
enum class PngPixels : std::uint8_t { Indexed = 3, Rgba = 6 };

struct PngImage {
    int width, height;
    PngPixels pixels;
    const std::uint8_t *rows; // top-down, `pitch` bytes apart, each width pixels
    std::size_t pitch;
    // Indexed only: paletteSize (1 to 256) colours as red, green, blue bytes.
    const std::uint8_t *palette;
    int paletteSize;
};

// The file's bytes; empty where the image cannot be written so (no pixels, a pitch
// shorter than a row, a palette missing or of more than 256 colours, or image data
// above 1 GiB).
std::vector<std::uint8_t> EncodePng(const PngImage &image);

// The zlib stream of `size` bytes; empty where it cannot be made.
using PngDeflate = std::vector<std::uint8_t> (*)(const std::uint8_t *bytes, std::size_t size);

// The same file with the image data made one zlib stream by `deflate`; empty also where
// `deflate` gives nothing.
std::vector<std::uint8_t> EncodePng(const PngImage &image, PngDeflate deflate);
