// Icon and PNG encoding of the generated icon: ICO values little-endian, PNG values
// big-endian, the PNG's zlib stream made of stored deflate blocks.
#include "icon_writer.h"

#include "palette.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr std::uint32_t ICON_DIR_SIZE = 6;
constexpr std::uint32_t ICON_ENTRY_SIZE = 16;
constexpr std::uint32_t INFO_HEADER_SIZE = 40;

void PutLittle(std::vector<std::uint8_t> &out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void PutBig(std::vector<std::uint8_t> &out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Red, green, blue, alpha of one pixel.
std::array<std::uint8_t, 4> Rgba(const Canvas &canvas, int x, int y) {
    const std::uint8_t index = At(canvas, x, y);
    if (index == INDEX_TRANSPARENT) {
        return {0, 0, 0, 0};
    }
    const Rgb &c = Palette().colors[index];
    return {c.r, c.g, c.b, 255};
}

// One icon image: an info header of twice the height (the colours, then the mask),
// 32-bit BGRA rows bottom-up, then the 1-bit mask rows (1 = transparent), each
// padded to 4 bytes.
std::vector<std::uint8_t> IconImage(const Canvas &canvas) {
    const auto width = static_cast<std::uint32_t>(canvas.width);
    const auto height = static_cast<std::uint32_t>(canvas.height);
    const std::uint32_t maskStride = (width + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    PutLittle(out, INFO_HEADER_SIZE, 4);
    PutLittle(out, width, 4);
    PutLittle(out, 2 * height, 4);
    PutLittle(out, 1, 2);  // planes
    PutLittle(out, 32, 2); // bits per pixel
    PutLittle(out, 0, 4);  // BI_RGB
    PutLittle(out, width * height * 4 + maskStride * height, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 0, 4);
    for (int y = canvas.height - 1; y >= 0; --y) {
        for (int x = 0; x < canvas.width; ++x) {
            const auto [r, g, b, a] = Rgba(canvas, x, y);
            out.insert(out.end(), {b, g, r, a});
        }
    }
    for (int y = canvas.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < canvas.width; ++x) {
            if (Rgba(canvas, x, y)[3] == 0) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::uint32_t Crc32(const std::uint8_t *data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

std::uint32_t Adler32(const std::vector<std::uint8_t> &data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutChunk(std::vector<std::uint8_t> &out, const char *type,
              const std::vector<std::uint8_t> &data) {
    PutBig(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig(out, Crc32(out.data() + start, out.size() - start));
}

} // namespace

std::vector<std::uint8_t> EncodeIco(const std::vector<Canvas> &sizes) {
    std::vector<std::vector<std::uint8_t>> images;
    for (const Canvas &canvas : sizes) {
        images.push_back(IconImage(canvas));
    }
    std::vector<std::uint8_t> out;
    PutLittle(out, 0, 2); // reserved
    PutLittle(out, 1, 2); // an icon
    PutLittle(out, static_cast<std::uint32_t>(sizes.size()), 2);
    auto offset = static_cast<std::uint32_t>(ICON_DIR_SIZE + ICON_ENTRY_SIZE * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(sizes[i].width)); // 256 is written as 0
        out.push_back(static_cast<std::uint8_t>(sizes[i].height));
        out.push_back(0); // no colour table
        out.push_back(0);
        PutLittle(out, 1, 2);  // planes
        PutLittle(out, 32, 2); // bits per pixel
        PutLittle(out, static_cast<std::uint32_t>(images[i].size()), 4);
        PutLittle(out, offset, 4);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto &image : images) {
        out.insert(out.end(), image.begin(), image.end());
    }
    return out;
}

std::vector<std::uint8_t> EncodePng(const Canvas &canvas) {
    // The filtered rows: filter type 0 (none), then RGBA per pixel.
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < canvas.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < canvas.width; ++x) {
            const auto rgba = Rgba(canvas, x, y);
            raw.insert(raw.end(), rgba.begin(), rgba.end());
        }
    }
    // zlib: header, stored blocks of at most 65535 bytes, Adler-32 of the rows.
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    std::size_t done = 0;
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - done, 65535);
        zlib.push_back(done + length == raw.size() ? 1 : 0);
        PutLittle(zlib, static_cast<std::uint32_t>(length), 2);
        PutLittle(zlib, static_cast<std::uint32_t>(~length & 0xFFFF), 2);
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(done),
                    raw.begin() + static_cast<std::ptrdiff_t>(done + length));
        done += length;
    } while (done < raw.size());
    PutBig(zlib, Adler32(raw));

    std::vector<std::uint8_t> header;
    PutBig(header, static_cast<std::uint32_t>(canvas.width));
    PutBig(header, static_cast<std::uint32_t>(canvas.height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no interlace
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", zlib);
    PutChunk(out, "IEND", {});
    return out;
}
