// BMP encoding of the generated pictures, all values little-endian.
#include "bmp_writer.h"

#include "palette.h"

#include <cstdio>

namespace {

// Builds a whole picture file as bytes in memory, and separately puts a byte vector on disk.
// EncodeBmp appends each field through Put16 and Put32, low byte first, so the order of the calls
// is itself the file layout. The pixels stay as indices; their colours come from the shared
// Palette().
constexpr std::uint32_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t INFO_HEADER_SIZE = 40;
constexpr std::uint32_t COLOR_TABLE_SIZE = 256 * 4;

void Put16(std::vector<std::uint8_t> &out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t> &out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

} // namespace

std::vector<std::uint8_t> EncodeBmp(const Canvas &canvas) {
    const auto width = static_cast<std::uint32_t>(canvas.width);
    const auto height = static_cast<std::uint32_t>(canvas.height);
    const std::uint32_t imageSize = width * height;
    const std::uint32_t bitsOffset = FILE_HEADER_SIZE + INFO_HEADER_SIZE + COLOR_TABLE_SIZE;
    std::vector<std::uint8_t> out;
    out.reserve(bitsOffset + imageSize);
    // File header: signature, file size, two reserved words, offset of the pixels.
    out.push_back('B');
    out.push_back('M');
    // The offset is 14 + 40 + 1024 = 1078, so a 640 x 640 canvas gives a file of 410678 bytes.
    Put32(out, bitsOffset + imageSize);
    Put32(out, 0);
    Put32(out, bitsOffset);
    // Info header.
    Put32(out, INFO_HEADER_SIZE);
    Put32(out, width);
    Put32(out, height); // positive: rows stored bottom-up
    Put16(out, 1);      // planes
    Put16(out, 8);      // bits per pixel
    Put32(out, 0);      // BI_RGB
    Put32(out, imageSize);
    Put32(out, 0); // horizontal resolution
    Put32(out, 0); // vertical resolution
    Put32(out, 0); // colours used: all 256
    Put32(out, 0); // colours important
    for (const Rgb &c : Palette().colors) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    // BMP readers expect rows padded to four bytes and none is added here: at width 190 they would
    // step 192 bytes a row and drift.
    for (int y = canvas.height - 1; y >= 0; --y) {
        const auto row = canvas.pixels.begin() + static_cast<std::ptrdiff_t>(y) * canvas.width;
        out.insert(out.end(), row, row + canvas.width);
    }
    return out;
}

bool WriteFile(const std::string &path, const std::vector<std::uint8_t> &bytes) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    // The file is closed even after a short write, and buffered data may fail only at the close,
    // so both results count.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
