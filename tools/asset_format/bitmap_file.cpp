// BMP encoding and exact decoding of the game's bitmaps, all values little-endian.
#include "bitmap_file.h"

#include <algorithm>
#include <cstdio>

namespace {

// Turns a canvas and its colour table into the bytes of an 8-bit BMP file, turns such bytes back,
// and writes bytes to disk. EncodeBmp appends the fields in file order through Put16 and Put32,
// and DecodeBmp reads them back at fixed offsets through Get16 and Get32, so a change of layout
// has to be made in both. The decoder takes just the layout the encoder writes, and copies pixels
// only after the headers, the sizes and the colour table have passed.
constexpr std::uint32_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t INFO_HEADER_SIZE = 40;
constexpr std::uint32_t COLOR_TABLE_SIZE = 256 * 4;
// 14 + 40 + 1024 = 1078, so a 640 x 480 bitmap makes a file of 1078 + 307200 = 308278 bytes.
constexpr std::uint32_t BITS_OFFSET = FILE_HEADER_SIZE + INFO_HEADER_SIZE + COLOR_TABLE_SIZE;
// Larger than any of the four, small enough that width * height cannot overflow.
constexpr std::uint32_t LARGEST_SIDE = 16384;

// Low byte first; the casts drop anything above bit 15.
void Put16(std::vector<std::uint8_t> &out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t> &out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The caller has checked that the bytes reach offset + 4.
std::uint32_t Get16(const std::vector<std::uint8_t> &bytes, std::size_t offset) {
    return bytes[offset] | static_cast<std::uint32_t>(bytes[offset + 1]) << 8;
}

// Get16 returns an unsigned 32-bit value, so shifting the upper half by 16 cannot reach a sign
// bit. The bytes 80 02 00 00 give 0x0280, which is 640.
std::uint32_t Get32(const std::vector<std::uint8_t> &bytes, std::size_t offset) {
    return Get16(bytes, offset) | Get16(bytes, offset + 2) << 16;
}

} // namespace

// Checks nothing itself: `pixels` must hold width * height bytes, and the width must be a multiple
// of 4, because BMP pads rows to 4 bytes and no padding is written here.
std::vector<std::uint8_t> EncodeBmp(const Canvas &canvas, const ColorTable &colors) {
    const auto width = static_cast<std::uint32_t>(canvas.width);
    const auto height = static_cast<std::uint32_t>(canvas.height);
    const std::uint32_t imageSize = width * height;
    std::vector<std::uint8_t> out;
    out.reserve(BITS_OFFSET + imageSize);
    // File header: signature, file size, two reserved words, offset of the pixels.
    out.push_back('B');
    out.push_back('M');
    Put32(out, BITS_OFFSET + imageSize);
    Put32(out, 0);
    Put32(out, BITS_OFFSET);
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
    for (const Rgb &c : colors) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    // The last row goes first. For CHARA, 192 x 112, the first row copied is y = 111, which starts
    // at pixel 21312.
    for (int y = canvas.height - 1; y >= 0; --y) {
        const auto row = canvas.pixels.begin() + static_cast<std::ptrdiff_t>(y) * canvas.width;
        out.insert(out.end(), row, row + canvas.width);
    }
    return out;
}

// On failure `canvas` is untouched, but `colors` may already hold the entries before a bad one, so
// callers should use neither after false.
bool DecodeBmp(const std::vector<std::uint8_t> &bytes, Canvas &canvas, ColorTable &colors,
               std::string &reason) {
    // The size test comes first because every fixed offset read below, up to the colour table's
    // last byte at 1077, relies on it.
    if (bytes.size() < BITS_OFFSET || bytes[0] != 'B' || bytes[1] != 'M') {
        reason = "not a BMP file with a 40-byte header and 256 colours";
        return false;
    }
    const std::uint32_t width = Get32(bytes, 18);
    const std::uint32_t height = Get32(bytes, 22);
    const struct {
        const char *field;
        std::uint32_t value;
        std::uint32_t expected;
    } fields[] = {
        {"the pixels' offset", Get32(bytes, 10), BITS_OFFSET},
        {"the info header's size", Get32(bytes, 14), INFO_HEADER_SIZE},
        {"the planes", Get16(bytes, 26), 1},
        {"the bits per pixel", Get16(bytes, 28), 8},
        {"the compression", Get32(bytes, 30), 0},
        {"the colours used", Get32(bytes, 46), 0},
    };
    // Stops at the first field that differs, so `reason` names one field even when several are
    // wrong.
    for (const auto &field : fields) {
        if (field.value != field.expected) {
            reason = std::string(field.field) + " is " + std::to_string(field.value) + ", not " +
                     std::to_string(field.expected);
            return false;
        }
    }
    // A top-down BMP stores a negative height; read as unsigned, -480 becomes 4294966816 and is
    // refused here as too large.
    if (width == 0 || height == 0 || width > LARGEST_SIDE || height > LARGEST_SIDE ||
        width % 4 != 0) {
        reason = "a size of " + std::to_string(width) + " x " + std::to_string(height) +
                 " (rows stored bottom-up, widths a multiple of 4)";
        return false;
    }
    const std::size_t imageSize = static_cast<std::size_t>(width) * height;
    // The file size field, the real length and the image size field must all agree with width and
    // height. An image size of 0, which BMP allows for uncompressed pixels, is therefore refused.
    if (Get32(bytes, 2) != bytes.size() || bytes.size() != BITS_OFFSET + imageSize ||
        Get32(bytes, 34) != imageSize) {
        reason = "the file's " + std::to_string(bytes.size()) + " bytes are not the " +
                 std::to_string(BITS_OFFSET + imageSize) + " its headers give";
        return false;
    }
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const std::size_t entry = FILE_HEADER_SIZE + INFO_HEADER_SIZE + 4 * i;
        if (bytes[entry + 3] != 0) {
            reason = "colour " + std::to_string(i) + " has its fourth byte set";
            return false;
        }
        colors[i] = {bytes[entry + 2], bytes[entry + 1], bytes[entry]};
    }
    canvas.width = static_cast<int>(width);
    canvas.height = static_cast<int>(height);
    canvas.pixels.resize(imageSize);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Row y lies at stored row height - 1 - y. For 640 x 480, row 0 starts at 1078 + 479 * 640
        // = 307638 and ends with the file.
        const auto stored = bytes.begin() + BITS_OFFSET + (height - 1 - y) * std::size_t{width};
        std::copy(stored, stored + width, canvas.pixels.begin() + y * std::size_t{width});
    }
    return true;
}

bool WriteFile(const std::string &path, const std::vector<std::uint8_t> &bytes) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs even after a short write, and its result counts because buffered bytes may only
    // fail when flushed. A failure can leave a partial file at `path`.
    return std::fclose(file) == 0 && written;
}
