// Decoding of uncompressed device-independent bitmaps from untrusted bytes, their
// nearest-neighbour scaling and single-pixel reads. All offsets and sizes are worked
// out in 64 bits and checked against the input before a byte is read; a bitmap is
// stored only once it has been read whole, so a refused input leaves *dib unchanged.
#include "dib.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint64_t kInfoHeaderMinSize = 40;
constexpr std::uint32_t kCompressionRgb = 0;
constexpr std::int64_t kMaxDimension = 32767;
constexpr std::uint64_t kMaxPixelBytes = std::uint64_t{64} << 20;

std::uint32_t ReadU16(const std::uint8_t *p) {
    return p[0] | (std::uint32_t{p[1]} << 8);
}

std::uint32_t ReadU32(const std::uint8_t *p) {
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

std::int32_t ReadI32(const std::uint8_t *p) {
    return static_cast<std::int32_t>(ReadU32(p));
}

bool IsSupportedDepth(std::uint32_t bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 || bitCount == 32;
}

// Bytes per row: rows are padded to a multiple of 4 bytes.
std::uint64_t StrideOf(std::uint64_t width, std::uint64_t bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

// Dimensions and depth the reader accepts, and that scaling produces.
bool IsWithinLimits(std::int64_t width, std::int64_t height, std::uint64_t bitCount) {
    return width >= 1 && width <= kMaxDimension && height >= 1 && height <= kMaxDimension &&
           IsSupportedDepth(static_cast<std::uint32_t>(bitCount)) &&
           StrideOf(width, bitCount) * height <= kMaxPixelBytes;
}

// What a checked info header says; offsets count from the start of the info header.
struct Layout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    std::uint64_t tableOffset = 0;  // colour table start (biSize)
    std::uint64_t tableEntries = 0; // entries stored in the file
    std::uint64_t tableEnd = 0;     // where the pixels follow when nothing says otherwise
    std::uint64_t stride = 0;
    std::uint64_t pixelBytes = 0;
};

// Checks the info header and that its colour table lies inside [info, info + size).
bool ReadLayout(const std::uint8_t *info, std::size_t size, Layout *layout) {
    if (size < kInfoHeaderMinSize) {
        return false;
    }
    const std::uint64_t headerSize = ReadU32(info);
    const std::int64_t width = ReadI32(info + 4);
    const std::int64_t storedHeight = ReadI32(info + 8);
    const std::uint32_t planes = ReadU16(info + 12);
    const std::uint32_t bitCount = ReadU16(info + 14);
    const std::uint32_t compression = ReadU32(info + 16);
    const std::uint64_t colorsUsed = ReadU32(info + 32);
    const std::int64_t height = storedHeight < 0 ? -storedHeight : storedHeight;
    if (headerSize < kInfoHeaderMinSize || headerSize > size || planes != 1 ||
        compression != kCompressionRgb || !IsWithinLimits(width, height, bitCount)) {
        return false;
    }
    // Up to 8 bits the table holds the pixel colours; deeper bitmaps may still carry an
    // optional table of biClrUsed entries, which the pixels follow.
    std::uint64_t entries = colorsUsed;
    if (bitCount <= 8) {
        const std::uint64_t full = std::uint64_t{1} << bitCount;
        if (colorsUsed > full) {
            return false;
        }
        entries = colorsUsed == 0 ? full : colorsUsed;
    }
    const std::uint64_t tableEnd = headerSize + entries * 4;
    if (tableEnd > size) {
        return false;
    }
    layout->width = static_cast<int>(width);
    layout->height = static_cast<int>(height);
    layout->topDown = storedHeight < 0;
    layout->bitCount = static_cast<int>(bitCount);
    layout->tableOffset = headerSize;
    layout->tableEntries = bitCount <= 8 ? entries : 0;
    layout->tableEnd = tableEnd;
    layout->stride = StrideOf(width, bitCount);
    layout->pixelBytes = layout->stride * height;
    return true;
}

// Builds the bitmap from a checked layout; pixels holds at least layout.pixelBytes.
void Decode(const std::uint8_t *info, const Layout &layout, const std::uint8_t *pixels, Dib *dib) {
    Dib result;
    result.width = layout.width;
    result.height = layout.height;
    result.bitCount = layout.bitCount;
    if (layout.bitCount <= 8) {
        result.colors.assign(std::size_t{1} << layout.bitCount, 0);
        const std::uint8_t *table = info + layout.tableOffset;
        for (std::uint64_t i = 0; i < layout.tableEntries; ++i) {
            const std::uint8_t *quad = table + i * 4;
            result.colors[i] =
                (std::uint32_t{quad[2]} << 16) | (std::uint32_t{quad[1]} << 8) | quad[0];
        }
    }
    const std::size_t stride = layout.stride;
    result.stride = static_cast<int>(stride);
    result.bits.resize(layout.pixelBytes);
    for (int row = 0; row < layout.height; ++row) {
        const int stored = layout.topDown ? row : layout.height - 1 - row;
        std::memcpy(result.bits.data() + row * stride, pixels + stored * stride, stride);
    }
    *dib = std::move(result);
}

// The pixels start at offset within [bytes, bytes + size); refused unless they fit.
bool DecodeAt(const std::uint8_t *bytes, std::size_t size, const std::uint8_t *info,
              const Layout &layout, std::uint64_t offset, Dib *dib) {
    if (offset > size || layout.pixelBytes > size - offset) {
        return false;
    }
    try {
        Decode(info, layout, bytes + offset, dib);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

// Palette index of pixel x in a row of a 1-, 4- or 8-bit bitmap.
std::uint32_t IndexAt(const std::uint8_t *row, int x, int bitCount) {
    const std::size_t bit = static_cast<std::size_t>(x) * bitCount;
    const int shift = 8 - bitCount - static_cast<int>(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << bitCount) - 1);
}

void SetIndexAt(std::uint8_t *row, int x, int bitCount, std::uint32_t index) {
    const std::size_t bit = static_cast<std::size_t>(x) * bitCount;
    const int shift = 8 - bitCount - static_cast<int>(bit % 8);
    const std::uint32_t mask = ((1u << bitCount) - 1) << shift;
    row[bit / 8] = static_cast<std::uint8_t>((row[bit / 8] & ~mask) | ((index << shift) & mask));
}

// A bitmap whose rows all lie inside its bits, as the reader makes them.
bool IsConsistent(const Dib &dib) {
    return IsWithinLimits(dib.width, dib.height, dib.bitCount) &&
           static_cast<std::uint64_t>(dib.stride) == StrideOf(dib.width, dib.bitCount) &&
           dib.bits.size() >= StrideOf(dib.width, dib.bitCount) * dib.height;
}

} // namespace

bool DibFromResource(const std::uint8_t *bytes, std::size_t size, Dib *dib) {
    Layout layout;
    if (bytes == nullptr || dib == nullptr || !ReadLayout(bytes, size, &layout)) {
        return false;
    }
    return DecodeAt(bytes, size, bytes, layout, layout.tableEnd, dib);
}

// The pixels are where bfOffBits says when it points at or past the colour table end;
// an offset inside the headers or the table (0 from careless writers) means right after
// the table. Pixels that do not fit whole at the chosen offset refuse the file.
bool DibFromFile(const std::uint8_t *bytes, std::size_t size, Dib *dib) {
    if (bytes == nullptr || dib == nullptr || size < kFileHeaderSize || bytes[0] != 'B' ||
        bytes[1] != 'M') {
        return false;
    }
    const std::uint8_t *info = bytes + kFileHeaderSize;
    Layout layout;
    if (!ReadLayout(info, size - kFileHeaderSize, &layout)) {
        return false;
    }
    const std::uint64_t tableEnd = kFileHeaderSize + layout.tableEnd;
    const std::uint64_t pixelOffset = ReadU32(bytes + 10);
    return DecodeAt(bytes, size, info, layout, pixelOffset < tableEnd ? tableEnd : pixelOffset,
                    dib);
}

Dib DibScale(const Dib &source, int width, int height) {
    Dib result;
    if (!IsConsistent(source) || !IsWithinLimits(width, height, source.bitCount)) {
        return result;
    }
    const std::size_t stride = StrideOf(width, source.bitCount);
    try {
        result.colors = source.colors;
        result.bits.assign(stride * height, 0);
    } catch (const std::bad_alloc &) {
        return Dib{};
    }
    result.width = width;
    result.height = height;
    result.bitCount = source.bitCount;
    result.stride = static_cast<int>(stride);
    const std::size_t sourceStride = source.stride;
    const std::size_t pixelBytes = source.bitCount / 8;
    for (int y = 0; y < height; ++y) {
        const std::int64_t sourceY = std::int64_t{y} * source.height / height;
        const std::uint8_t *from = source.bits.data() + sourceY * sourceStride;
        std::uint8_t *to = result.bits.data() + y * stride;
        for (int x = 0; x < width; ++x) {
            const int sourceX = static_cast<int>(std::int64_t{x} * source.width / width);
            if (source.bitCount < 8) {
                SetIndexAt(to, x, source.bitCount, IndexAt(from, sourceX, source.bitCount));
            } else {
                std::memcpy(to + x * pixelBytes, from + sourceX * pixelBytes, pixelBytes);
            }
        }
    }
    return result;
}

std::uint32_t DibPixel(const Dib &dib, int x, int y) {
    if (!IsConsistent(dib) || x < 0 || x >= dib.width || y < 0 || y >= dib.height) {
        return 0;
    }
    const std::uint8_t *row = dib.bits.data() + static_cast<std::size_t>(y) * dib.stride;
    if (dib.bitCount <= 8) {
        const std::uint32_t index = IndexAt(row, x, dib.bitCount);
        return index < dib.colors.size() ? dib.colors[index] : 0;
    }
    const std::uint8_t *p = row + static_cast<std::size_t>(x) * (dib.bitCount / 8);
    return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}
