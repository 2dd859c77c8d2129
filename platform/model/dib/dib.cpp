// Decoding of device-independent bitmaps from untrusted bytes, their nearest-neighbour
// scaling and single-pixel reads. Every read goes through DibBytes, which answers 0
// past the end (a file's mapping reads so), and every size is worked out in 64 bits
// and held to the memory cap before anything is allocated; a bitmap is stored only
// once it is whole, so a refused input leaves *dib unchanged.
#include "dib/dib.h"

#include "dib/dib_bytes.h"
#include "dib/dib_rle.h"
#include "memory/pixel_memory.h"
#include "memory/written_pages.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr std::uint64_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t CORE_HEADER_SIZE = 12;
constexpr std::uint32_t INFO_HEADER_SIZE = 40;
constexpr std::uint32_t V4_HEADER_SIZE = 108;
constexpr std::uint32_t V5_HEADER_SIZE = 124;
constexpr std::uint32_t COMPRESSION_RGB = 0;
constexpr std::uint32_t COMPRESSION_RLE8 = 1;
constexpr std::uint32_t COMPRESSION_RLE4 = 2;
constexpr std::uint32_t COMPRESSION_BITFIELDS = 3;
constexpr std::uint64_t MAX_PIXEL_BYTES = std::uint64_t{64} << 20;

bool IsStoredDepth(std::uint64_t bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 || bitCount == 32;
}

// Bytes per row: rows are padded to a multiple of 4 bytes.
std::uint64_t StrideOf(std::uint64_t width, std::uint64_t bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

// Sizes and depths the reader makes, and that scaling may make.
bool IsWithinLimits(std::int64_t width, std::int64_t height, std::uint64_t bitCount) {
    return width >= 1 && height >= 1 && IsStoredDepth(bitCount) &&
           StrideOf(width, bitCount) <= MAX_PIXEL_BYTES &&
           StrideOf(width, bitCount) * height <= MAX_PIXEL_BYTES;
}

// What an accepted info header says; offsets count from the start of the bytes.
struct Layout {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    std::uint32_t bitCount = 0;       // as declared
    std::uint32_t storedBitCount = 0; // as held: 16 becomes 32
    std::uint32_t compression = COMPRESSION_RGB;
    std::uint64_t imageSize = 0;
    std::uint64_t tableAt = 0;
    std::uint64_t entrySize = 4;    // 3 in the core form
    std::uint64_t tableEntries = 0; // entries of the table that are read
    std::uint64_t pixelsAt = 0;     // where the pixels follow when nothing says otherwise
    std::uint32_t masks[3] = {};    // red, green, blue of 16- and 32-bit pixels
};

bool ReadLayout(const DibBytes &bytes, std::uint64_t info, Layout *layout) {
    const std::uint32_t headerSize = bytes.U32(info);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t colorsUsed = 0;
    Layout result;
    if (headerSize == CORE_HEADER_SIZE) {
        width = bytes.U16(info + 4);
        height = bytes.U16(info + 6);
        planes = bytes.U16(info + 8);
        result.bitCount = bytes.U16(info + 10);
        result.entrySize = 3;
    } else if (headerSize == INFO_HEADER_SIZE || headerSize == V4_HEADER_SIZE ||
               headerSize == V5_HEADER_SIZE) {
        width = static_cast<std::int32_t>(bytes.U32(info + 4));
        const auto stored = static_cast<std::int32_t>(bytes.U32(info + 8));
        if (stored == INT32_MIN) {
            return false;
        }
        result.topDown = stored < 0;
        height = stored < 0 ? -std::int64_t{stored} : stored;
        planes = bytes.U16(info + 12);
        result.bitCount = bytes.U16(info + 14);
        result.compression = bytes.U32(info + 16);
        result.imageSize = bytes.U32(info + 20);
        colorsUsed = bytes.U32(info + 32);
    } else {
        return false;
    }
    const std::uint32_t bitCount = result.bitCount;
    result.storedBitCount = bitCount == 16 ? 32 : bitCount;
    if (planes == 0 || !(IsStoredDepth(bitCount) || bitCount == 16) ||
        !IsWithinLimits(width, height, result.storedBitCount)) {
        return false;
    }
    result.width = width;
    result.height = height;
    result.tableAt = info + headerSize;
    const bool deep = bitCount > 8;
    if (deep && result.compression == COMPRESSION_BITFIELDS) {
        for (int i = 0; i < 3; ++i) {
            result.masks[i] = bytes.U32(info + 40 + 4 * i);
        }
        // After a 40-byte header the three masks come before the colour table.
        result.tableAt += headerSize == INFO_HEADER_SIZE ? 12 : 0;
    } else if (bitCount == 16) {
        result.masks[0] = 0x7C00;
        result.masks[1] = 0x03E0;
        result.masks[2] = 0x001F;
    } else {
        result.masks[0] = 0xFF0000;
        result.masks[1] = 0x00FF00;
        result.masks[2] = 0x0000FF;
    }
    // The table holds biClrUsed entries (2^depth when 0); the pixels follow at most 256
    // of them, and the bitmap keeps at most 2^depth.
    const std::uint64_t full = deep ? 0 : std::uint64_t{1} << bitCount;
    const std::uint64_t stored = colorsUsed != 0 ? colorsUsed : full;
    result.tableEntries = stored < full ? stored : full;
    result.pixelsAt = result.tableAt + result.entrySize * (stored < 256 ? stored : 256);
    *layout = result;
    return true;
}

// A field of `length` bits (fewer than `bits`) widened to `bits`: shifted to the top
// and its bits repeated once below.
std::uint32_t Widen(std::uint32_t field, int length, int bits) {
    const std::uint32_t level = field << (bits - length);
    return level | (level >> length);
}

// One colour channel of a 16- or 32-bit pixel as 8 bits. The field is the run of set
// mask bits from its lowest one (a mask with gaps counts only that run); a field of
// 8 bits or more gives its top 8, a shorter one is widened. At 16 bits per pixel the
// field is first brought to 5 bits the same way, then widened to 8.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask, bool sixteen) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    int length = std::countr_one(mask >> shift);
    std::uint32_t field = (pixel >> shift) & ((std::uint64_t{1} << length) - 1);
    const int bits = sixteen ? 5 : 8;
    if (length >= bits) {
        field >>= length - bits;
    } else {
        field = Widen(field, length, bits);
    }
    return sixteen ? Widen(field, 5, 8) : field;
}

void ReadRows(const DibBytes &bytes, const Layout &layout, std::uint64_t at, Dib *dib) {
    const std::size_t stride = dib->stride;
    const std::uint64_t storedStride = StrideOf(layout.width, layout.bitCount);
    const bool masked = layout.bitCount == 16 || layout.compression == COMPRESSION_BITFIELDS;
    const std::uint64_t pixelBytes = layout.bitCount / 8;
    for (std::int64_t row = 0; row < layout.height; ++row) {
        const std::int64_t stored = layout.topDown ? row : layout.height - 1 - row;
        const std::uint64_t from = at + static_cast<std::uint64_t>(stored) * storedStride;
        std::uint8_t *to = dib->bits.data() + static_cast<std::size_t>(row) * stride;
        if (!masked) {
            bytes.Copy(from, stride, to);
            continue;
        }
        for (std::int64_t x = 0; x < layout.width; ++x) {
            const std::uint64_t p = from + static_cast<std::uint64_t>(x) * pixelBytes;
            const std::uint32_t pixel = layout.bitCount == 16 ? bytes.U16(p) : bytes.U32(p);
            std::uint8_t *out = to + x * 4;
            const bool sixteen = layout.bitCount == 16;
            out[0] = static_cast<std::uint8_t>(Channel(pixel, layout.masks[2], sixteen));
            out[1] = static_cast<std::uint8_t>(Channel(pixel, layout.masks[1], sixteen));
            out[2] = static_cast<std::uint8_t>(Channel(pixel, layout.masks[0], sixteen));
        }
    }
}

// RLE rows arrive bottom-up and only bottom-up files are decoded.
void ReadRle(const DibBytes &bytes, const Layout &layout, std::uint64_t at, Dib *dib) {
    const std::size_t stride = dib->stride;
    std::vector<std::uint8_t> rows(dib->bits.size(), 0);
    DecodeRle(bytes, at, layout.imageSize, static_cast<int>(layout.bitCount),
              static_cast<int>(layout.width), static_cast<int>(layout.height), stride, rows.data());
    for (std::int64_t row = 0; row < layout.height; ++row) {
        std::memcpy(dib->bits.data() + static_cast<std::size_t>(row) * stride,
                    rows.data() + static_cast<std::size_t>(layout.height - 1 - row) * stride,
                    stride);
    }
}

// Builds the bitmap from an accepted layout with its pixels at `at`.
bool Decode(const DibBytes &bytes, const Layout &layout, std::uint64_t at, Dib *dib) {
    Dib result;
    result.width = static_cast<int>(layout.width);
    result.height = static_cast<int>(layout.height);
    result.bitCount = static_cast<int>(layout.storedBitCount);
    result.declaredBitCount = layout.storedBitCount != layout.bitCount ? 16 : 0;
    result.stride = static_cast<int>(StrideOf(layout.width, layout.storedBitCount));
    try {
        if (layout.bitCount <= 8) {
            result.colors.assign(std::size_t{1} << layout.bitCount, 0);
        }
        const std::uint32_t c = layout.compression;
        const std::uint32_t bitCount = layout.bitCount;
        const bool rows = c == COMPRESSION_RGB ||
                          (c == COMPRESSION_BITFIELDS && (bitCount == 16 || bitCount == 32));
        const bool rle =
            !rows && !layout.topDown &&
            ((c == COMPRESSION_RLE8 && bitCount == 8) || (c == COMPRESSION_RLE4 && bitCount == 4));
        // Plain rows and RLE write every byte; masked pixels leave their fourth byte,
        // and any other compression every byte, at 0.
        const bool masked = bitCount == 16 || c == COMPRESSION_BITFIELDS;
        const std::size_t size = static_cast<std::size_t>(result.stride) * result.height;
        if (rle || (rows && !masked)) {
            result.bits.resize(size);
        } else {
            result.bits.assign(size, 0);
        }
        for (std::uint64_t i = 0; i < layout.tableEntries; ++i) {
            const std::uint64_t entry = layout.tableAt + i * layout.entrySize;
            result.colors[i] =
                (bytes.U8(entry + 2) << 16) | (bytes.U8(entry + 1) << 8) | bytes.U8(entry);
        }
        if (rows) {
            ReadRows(bytes, layout, at, &result);
        } else if (rle) {
            ReadRle(bytes, layout, at, &result);
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    *dib = std::move(result);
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
           dib.bits.size() >= StrideOf(dib.width, dib.bitCount) * dib.height &&
           (dib.bitCount > 8 || dib.colors.size() >= (std::size_t{1} << dib.bitCount));
}

// Where output pixel i of `to` falls in `from` source pixels: the pixel at or before
// it, the next one (the last pixel stands in past the end) and the fraction between.
struct Step {
    int first;
    int second;
    double fraction;
};

Step StepAt(int i, int from, int to) {
    const double at = static_cast<double>(i) * from / to;
    const int first = static_cast<int>(at);
    return {first, first + 1 < from ? first + 1 : from - 1, at - first};
}

int Between(int a, int b, double fraction) {
    return static_cast<int>(std::floor(a + (b - a) * fraction + 0.5));
}

// The blend of the four source pixels around a scaled pixel, as 0x00RRGGBB.
std::uint32_t Blend(const Dib &source, const Step &columns, const Step &rows) {
    const std::uint32_t corners[4] = {DibPixel(source, columns.first, rows.first),
                                      DibPixel(source, columns.second, rows.first),
                                      DibPixel(source, columns.first, rows.second),
                                      DibPixel(source, columns.second, rows.second)};
    std::uint32_t color = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        auto level = [&](int corner) {
            return static_cast<int>((corners[corner] >> shift) & 0xFF);
        };
        const int top = Between(level(0), level(1), columns.fraction);
        const int bottom = Between(level(2), level(3), columns.fraction);
        color |= static_cast<std::uint32_t>(Between(top, bottom, rows.fraction)) << shift;
    }
    return color;
}

// The entry nearest to `color` (squared distance, the lowest index on a tie).
std::uint32_t NearestEntry(const std::vector<std::uint32_t> &colors, std::uint32_t color) {
    std::uint32_t best = 0;
    std::int64_t bestDistance = -1;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        std::int64_t distance = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::int64_t d = static_cast<std::int64_t>((colors[i] >> shift) & 0xFF) -
                                   static_cast<std::int64_t>((color >> shift) & 0xFF);
            distance += d * d;
        }
        if (bestDistance < 0 || distance < bestDistance) {
            best = static_cast<std::uint32_t>(i);
            bestDistance = distance;
        }
    }
    return best;
}

// The source pixels output pixel i of `to` shows, of `from`. Each pixel of the longer
// side falls on pixel (k * shorter + (shorter - 1) / 2) / longer of the shorter one:
// where the side grows, output pixel i shows the one source pixel it falls on; where
// it shrinks, every source pixel that falls on it.
struct Range {
    int first;
    int end;
};

Range Span(int i, int from, int to) {
    if (to >= from) {
        const int at = static_cast<int>((std::int64_t{i} * from + (from - 1) / 2) / to);
        return {at, at + 1};
    }
    const std::int64_t half = (to - 1) / 2;
    // The first s with (s * to + half) / from >= k.
    auto start = [&](std::int64_t k) {
        return k == 0 ? 0 : static_cast<int>((k * from - half + to - 1) / to);
    };
    return {start(i), start(i + 1) < from ? start(i + 1) : from};
}

// A 1-bit pixel made of several: 1 only where all of them are 1.
std::uint32_t Combined(const Dib &source, const Range &columns, const Range &rows) {
    for (int y = rows.first; y < rows.end; ++y) {
        const std::uint8_t *row = source.bits.data() + static_cast<std::size_t>(y) * source.stride;
        for (int x = columns.first; x < columns.end; ++x) {
            if (IndexAt(row, x, 1) == 0) {
                return 0;
            }
        }
    }
    return 1;
}

} // namespace

void *TakeBitsMemory(std::size_t size) {
    void *block = host::TakePixelMemory(size, false);
    // Every byte of a bitmap's bits is written as soon as it is made.
    PrepareWrittenPages(block, size);
    return block;
}

void DibBytes::Copy(std::uint64_t at, std::size_t count, std::uint8_t *out) const {
    const std::size_t inside = at >= size ? 0 : (size - at < count ? size - at : count);
    if (inside > 0) {
        std::memcpy(out, data + at, inside);
    }
    std::memset(out + inside, 0, count - inside);
}

bool DibFromResource(const std::uint8_t *bytes, std::size_t size, Dib *dib) {
    const DibBytes view{bytes, bytes == nullptr ? 0 : size};
    Layout layout;
    return bytes != nullptr && dib != nullptr && ReadLayout(view, 0, &layout) &&
           Decode(view, layout, layout.pixelsAt, dib);
}

// The pixels are where bfOffBits says; 0 means right after the colour table.
bool DibFromFile(const std::uint8_t *bytes, std::size_t size, Dib *dib) {
    const DibBytes view{bytes, bytes == nullptr ? 0 : size};
    if (bytes == nullptr || dib == nullptr || view.U8(0) != 'B' || view.U8(1) != 'M') {
        return false;
    }
    Layout layout;
    if (!ReadLayout(view, FILE_HEADER_SIZE, &layout)) {
        return false;
    }
    const std::uint64_t offset = view.U32(10);
    return Decode(view, layout, offset != 0 ? offset : layout.pixelsAt, dib);
}

// As the platform scales while loading: 1-bit bitmaps pick the nearest source pixel
// where they grow and keep a 0 bit of any pixel they drop where they shrink; deeper
// ones blend the four source pixels around (x * sw / w, y * sh / h), each row
// pair first and then between them, every step rounded (the last row and column
// stand in for the ones past them). An indexed bitmap takes the table entry nearest
// the blend, a 16-bit one keeps 5 bits a channel.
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
    result.declaredBitCount = source.declaredBitCount;
    result.stride = static_cast<int>(stride);
    for (int y = 0; y < height; ++y) {
        const Step rows = StepAt(y, source.height, height);
        std::uint8_t *to = result.bits.data() + y * stride;
        for (int x = 0; x < width; ++x) {
            const Step columns = StepAt(x, source.width, width);
            if (source.bitCount == 1) {
                SetIndexAt(
                    to, x, 1,
                    Combined(source, Span(x, source.width, width), Span(y, source.height, height)));
                continue;
            }
            const std::uint32_t color = Blend(source, columns, rows);
            if (source.bitCount <= 8) {
                SetIndexAt(to, x, source.bitCount, NearestEntry(source.colors, color));
                continue;
            }
            std::uint8_t *out = to + x * (source.bitCount / 8);
            for (int channel = 0; channel < 3; ++channel) {
                std::uint32_t level = (color >> (8 * channel)) & 0xFF;
                if (DeclaredBitCount(source) == 16) {
                    level = Widen(level >> 3, 5, 8);
                }
                out[channel] = static_cast<std::uint8_t>(level);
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
