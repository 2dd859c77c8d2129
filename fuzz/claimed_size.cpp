// The size an info header claims, read from the same fields as the bitmap reader: the
// 12-byte core header's 16-bit width and height, the longer headers' 32-bit ones (a
// negative height is a top-down bitmap), every byte past the end read as 0. Headers,
// depths and widths the reader refuses at once claim nothing.
#include "claimed_size.h"

#include <cstdlib>

namespace {

// Pixels the harnesses decode at most, 512 x 512: room for every shape the reader
// handles (wide, tall, padded rows, long runs), at a fraction of a millisecond an input
// where a claim near the reader's own limit takes tens of milliseconds.
constexpr std::uint64_t MAX_DECODED_PIXELS = 512 * 512;

// The bytes of pixels the reader accepts at most.
constexpr std::uint64_t READER_LIMIT = std::uint64_t{64} << 20;

std::uint32_t Byte(const std::uint8_t *data, std::size_t size, std::size_t at) {
    return at < size ? data[at] : 0;
}

std::uint32_t U16(const std::uint8_t *data, std::size_t size, std::size_t at) {
    return Byte(data, size, at) | Byte(data, size, at + 1) << 8;
}

std::uint32_t U32(const std::uint8_t *data, std::size_t size, std::size_t at) {
    return U16(data, size, at) | U16(data, size, at + 2) << 16;
}

} // namespace

bool IsCostlyClaim(const std::uint8_t *data, std::size_t size, BitmapForm form) {
    const bool file = form == BitmapForm::File;
    if (file && (Byte(data, size, 0) != 'B' || Byte(data, size, 1) != 'M')) {
        return false;
    }
    const std::size_t info = file ? 14 : 0;
    const std::uint32_t header = U32(data, size, info);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitCount = 0;
    if (header == 12) {
        width = U16(data, size, info + 4);
        height = U16(data, size, info + 6);
        bitCount = U16(data, size, info + 10);
    } else if (header == 40 || header == 108 || header == 124) {
        width = static_cast<std::int32_t>(U32(data, size, info + 4));
        height = std::llabs(static_cast<std::int32_t>(U32(data, size, info + 8)));
        bitCount = U16(data, size, info + 14);
    } else {
        return false;
    }
    const bool depth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                       bitCount == 24 || bitCount == 32;
    if (!depth || width < 1) {
        return false;
    }
    // The reader holds 16-bit pixels in 32 bits and pads every row to 4 bytes.
    const std::uint64_t stored = bitCount == 16 ? 32 : bitCount;
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * stored + 31) / 32 * 4;
    const auto rows = static_cast<std::uint64_t>(height);
    const bool accepted = stride <= READER_LIMIT && stride * rows <= READER_LIMIT;
    return accepted && static_cast<std::uint64_t>(width) * rows > MAX_DECODED_PIXELS;
}
