// The PNG file's chunks (length, type, data, CRC-32 of type and data, all numbers
// big-endian) around a zlib stream: of stored blocks and its Adler-32, or the one the
// caller's compressor makes.
#include "png/png_writer.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t LARGEST_IMAGE_DATA = std::size_t{1} << 30;
constexpr std::size_t STORED_BLOCK = 65535; // the most one stored deflate block holds

constexpr std::array<std::uint32_t, 256> CrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> CRC_TABLE = CrcTable();

std::uint32_t Crc32(const std::uint8_t *data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc = CRC_TABLE[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

// Adler-32 carried on over more bytes; the sums are reduced every 5552 bytes, the
// most that cannot overflow 32 bits.
void Adler32(std::uint32_t &a, std::uint32_t &b, const std::uint8_t *data, std::size_t size) {
    while (size > 0) {
        const std::size_t run = std::min<std::size_t>(size, 5552);
        for (std::size_t i = 0; i < run; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
        data += run;
        size -= run;
    }
}

void PutBig(std::vector<std::uint8_t> &out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// A chunk whose data the caller appends after BeginChunk; EndChunk writes its length
// in front and its CRC after.
std::size_t BeginChunk(std::vector<std::uint8_t> &out, const char *type) {
    PutBig(out, 0);
    out.insert(out.end(), type, type + 4);
    return out.size() - 4;
}

void EndChunk(std::vector<std::uint8_t> &out, std::size_t typeAt) {
    const auto length = static_cast<std::uint32_t>(out.size() - typeAt - 4);
    for (int i = 0; i < 4; ++i) {
        out[typeAt - 4 + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(length >> (24 - 8 * i));
    }
    PutBig(out, Crc32(out.data() + typeAt, out.size() - typeAt));
}

// The bytes of a row, or 0 where the image cannot be written (see EncodePng).
std::size_t RowBytes(const PngImage &image) {
    const std::size_t channels = image.pixels == PngPixels::Indexed ? 1 : 4;
    if (image.width <= 0 || image.height <= 0 || image.rows == nullptr ||
        (image.pixels == PngPixels::Indexed &&
         (image.palette == nullptr || image.paletteSize < 1 || image.paletteSize > 256))) {
        return 0;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * channels;
    if (image.pitch < rowBytes ||
        (rowBytes + 1) > LARGEST_IMAGE_DATA / static_cast<std::size_t>(image.height)) {
        return 0;
    }
    return rowBytes;
}

std::size_t PaletteBytes(const PngImage &image) {
    return image.pixels == PngPixels::Indexed ? static_cast<std::size_t>(image.paletteSize) * 3 : 0;
}

// The signature, IHDR and the palette, with room kept for `imageData` bytes of IDAT's
// data and the chunks after.
std::vector<std::uint8_t> BeginFile(const PngImage &image, std::size_t imageData) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The chunks of 12 bytes around their data: IHDR's 13, the palette, the image
    // data, IEND's none.
    out.reserve(out.size() + 12 + 13 + 12 + PaletteBytes(image) + 12 + imageData + 12);
    const std::size_t chunk = BeginChunk(out, "IHDR");
    PutBig(out, static_cast<std::uint32_t>(image.width));
    PutBig(out, static_cast<std::uint32_t>(image.height));
    // 8 bits, the colour type, deflate, adaptive filtering (each row says none), no
    // interlace.
    out.insert(out.end(), {8, static_cast<std::uint8_t>(image.pixels), 0, 0, 0});
    EndChunk(out, chunk);
    if (image.pixels == PngPixels::Indexed) {
        const std::size_t palette = BeginChunk(out, "PLTE");
        out.insert(out.end(), image.palette, image.palette + PaletteBytes(image));
        EndChunk(out, palette);
    }
    return out;
}

void EndFile(std::vector<std::uint8_t> &out) {
    EndChunk(out, BeginChunk(out, "IEND"));
}

} // namespace

std::vector<std::uint8_t> EncodePng(const PngImage &image) {
    const std::size_t rowBytes = RowBytes(image);
    if (rowBytes == 0) {
        return {};
    }
    const std::size_t height = static_cast<std::size_t>(image.height);
    const std::size_t data = (rowBytes + 1) * height; // each row after its filter byte
    const std::size_t blocks = (data + STORED_BLOCK - 1) / STORED_BLOCK;
    // The zlib stream: its header, a block's 5 bytes before its data, Adler-32.
    std::vector<std::uint8_t> out = BeginFile(image, 2 + blocks * 5 + data + 4);

    const std::size_t chunk = BeginChunk(out, "IDAT");
    out.insert(out.end(), {0x78, 0x01}); // deflate with a 32 KiB window, no dictionary
    std::uint32_t a = 1, b = 0;
    std::size_t left = STORED_BLOCK; // room in the block being written
    std::size_t written = 0;
    // Appends bytes to the stored blocks, opening a new block where one is full.
    auto put = [&](const std::uint8_t *bytes, std::size_t size) {
        Adler32(a, b, bytes, size);
        while (size > 0) {
            if (left == STORED_BLOCK) {
                const std::size_t length = std::min(STORED_BLOCK, data - written);
                out.push_back(written + length == data ? 1 : 0); // the last block's mark
                out.insert(out.end(), {static_cast<std::uint8_t>(length),
                                       static_cast<std::uint8_t>(length >> 8),
                                       static_cast<std::uint8_t>(~length),
                                       static_cast<std::uint8_t>(~length >> 8)});
            }
            const std::size_t run = std::min(size, left);
            out.insert(out.end(), bytes, bytes + run);
            bytes += run;
            size -= run;
            written += run;
            left -= run;
            if (left == 0) {
                left = STORED_BLOCK;
            }
        }
    };
    const std::uint8_t noFilter = 0;
    for (std::size_t y = 0; y < height; ++y) {
        put(&noFilter, 1);
        put(image.rows + y * image.pitch, rowBytes);
    }
    PutBig(out, (b << 16) | a);
    EndChunk(out, chunk);
    EndFile(out);
    return out;
}

std::vector<std::uint8_t> EncodePng(const PngImage &image, PngDeflate deflate) {
    const std::size_t rowBytes = RowBytes(image);
    if (rowBytes == 0) {
        return {};
    }
    std::vector<std::uint8_t> rows;
    rows.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
    for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
        const std::uint8_t *row = image.rows + y * image.pitch;
        rows.push_back(0); // no filter
        rows.insert(rows.end(), row, row + rowBytes);
    }
    const std::vector<std::uint8_t> stream = deflate(rows.data(), rows.size());
    if (stream.empty()) {
        return {};
    }
    std::vector<std::uint8_t> out = BeginFile(image, stream.size());
    const std::size_t chunk = BeginChunk(out, "IDAT");
    out.insert(out.end(), stream.begin(), stream.end());
    EndChunk(out, chunk);
    EndFile(out);
    return out;
}
