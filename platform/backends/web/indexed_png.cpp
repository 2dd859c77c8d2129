// The indexed PNG file: the signature, then IHDR, PLTE, one IDAT holding a zlib stream
// of stored blocks (each row led by filter 0, none), and IEND; every chunk with its
// CRC-32, the stream with its Adler-32.
#include "web/indexed_png.h"

#include <cstddef>

namespace {

// Stored deflate blocks hold at most this many bytes each.
constexpr std::size_t STORED_BLOCK = 65535;

struct CrcTable {
    std::uint32_t entries[256];
};

constexpr CrcTable MakeCrcTable() {
    CrcTable table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table.entries[n] = c;
    }
    return table;
}

constexpr CrcTable crcTable = MakeCrcTable();

std::uint32_t Crc(const std::uint8_t *bytes, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c = crcTable.entries[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::vector<std::uint8_t> &out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// Length, type, data and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t> &out, const char (&type)[5],
              const std::vector<std::uint8_t> &data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc(out.data() + typeAt, out.size() - typeAt));
}

// The zlib stream of `raw` in stored blocks: the header (deflate, 32 KiB window, no
// dictionary, check bits), the blocks, and the Adler-32 of `raw`.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t> &raw) {
    std::vector<std::uint8_t> out;
    out.reserve(raw.size() + raw.size() / STORED_BLOCK * 5 + 16);
    out.push_back(0x78);
    out.push_back(0x01);
    std::size_t at = 0;
    do {
        const std::size_t length = raw.size() - at < STORED_BLOCK ? raw.size() - at : STORED_BLOCK;
        const bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, b << 16 | a);
    return out;
}

} // namespace

std::vector<std::uint8_t> IndexedPng(const std::uint8_t *indices, int pitch, int width, int height,
                                     const PALETTEENTRY *palette) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *row = indices + static_cast<std::ptrdiff_t>(y) * pitch;
        raw.push_back(0);
        raw.insert(raw.end(), row, row + rowBytes);
    }

    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // 8 bits, colour type 3 (palette), deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, 3, 0, 0, 0});

    std::vector<std::uint8_t> colours;
    colours.reserve(256 * 3);
    for (int i = 0; i < 256; ++i) {
        colours.insert(colours.end(), {palette[i].peRed, palette[i].peGreen, palette[i].peBlue});
    }

    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> file(signature, signature + sizeof signature);
    PutChunk(file, "IHDR", header);
    PutChunk(file, "PLTE", colours);
    PutChunk(file, "IDAT", StoredZlib(raw));
    PutChunk(file, "IEND", {});
    return file;
}
