// Run-length decoding of BI_RLE8 and BI_RLE4 pixels. Codes are read only inside the
// data the header announces (biSizeImage): a code that needs bytes beyond it ends
// the decoding, as do the end of the bitmap and a position past the last row. Data
// that ends before the end of the bitmap loses the row it was in.
#include "dib/dib_rle.h"

#include <cstring>

namespace {

void Put(std::uint8_t *row, int x, int bitCount, std::uint32_t index) {
    if (bitCount == 8) {
        row[x] = static_cast<std::uint8_t>(index);
        return;
    }
    std::uint8_t &pair = row[x / 2];
    pair = (x & 1) ? static_cast<std::uint8_t>((pair & 0xF0) | (index & 0x0F))
                   : static_cast<std::uint8_t>((pair & 0x0F) | ((index & 0x0F) << 4));
}

// The index of pixel i of a run or absolute run: RLE4 alternates the two nibbles.
std::uint32_t Nibble(std::uint32_t value, int i) {
    return (i & 1) ? value & 0x0F : value >> 4;
}

} // namespace

void DecodeRle(const DibBytes &bytes, std::uint64_t at, std::uint64_t length, int bitCount,
               int width, int height, std::size_t stride, std::uint8_t *rows) {
    const std::uint64_t end = at + length;
    std::int64_t x = 0;
    std::int64_t y = 0;
    // Pixels past the row's end are dropped; the row goes on only at end of line.
    auto put = [&](std::uint32_t index) {
        if (x < width) {
            Put(rows + static_cast<std::size_t>(y) * stride, static_cast<int>(x), bitCount, index);
        }
        ++x;
    };
    // Clears the unfinished row when the codes stop short of the end of the bitmap.
    auto stopShort = [&] {
        if (y < height) {
            std::memset(rows + static_cast<std::size_t>(y) * stride, 0, stride);
        }
    };
    while (y < height) {
        if (at + 2 > end) {
            return stopShort();
        }
        const std::uint32_t first = bytes.U8(at);
        const std::uint32_t second = bytes.U8(at + 1);
        at += 2;
        if (first > 0) {
            for (std::uint32_t i = 0; i < first && x < width; ++i) {
                put(bitCount == 8 ? second : Nibble(second, static_cast<int>(i)));
            }
            continue;
        }
        if (second == 0) {
            x = 0;
            ++y;
        } else if (second == 1) {
            return;
        } else if (second == 2) {
            if (at + 2 > end) {
                return stopShort();
            }
            x += bytes.U8(at);
            y += bytes.U8(at + 1);
            at += 2;
        } else {
            const std::uint64_t stored = bitCount == 8 ? second : (second + 1) / 2;
            const std::uint64_t padded = (stored + 1) / 2 * 2;
            if (at + padded > end) {
                return stopShort();
            }
            for (std::uint32_t i = 0; i < second && x < width; ++i) {
                const std::uint32_t value = bytes.U8(at + (bitCount == 8 ? i : i / 2));
                put(bitCount == 8 ? value : Nibble(value, static_cast<int>(i)));
            }
            at += padded;
        }
    }
}
