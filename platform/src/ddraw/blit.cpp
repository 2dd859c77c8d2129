// Frame-path pixel loops: memcpy/memmove per row for plain copies, 16 pixels at a
// time with SSE2 for 8-bit keyed copies (compare with the key, keep the destination
// where equal), memset per row for 8-bit fills.
#include "ddraw/blit.h"

#include <emmintrin.h>

#include <cstring>

namespace host {

namespace {

// 32-bit pixels are X8R8G8B8: the unused top byte takes no part in the key.
constexpr std::uint32_t RGB_MASK = 0x00FFFFFF;

std::uint32_t Load32(const std::uint8_t *p) {
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

} // namespace

void CopyRows(PixelRect destination, const std::uint8_t *source, int sourcePitch, int rowBytes,
              int rows) {
    auto size = static_cast<std::size_t>(rowBytes);
    // Going down would overwrite source rows not yet copied when the destination lies
    // below an overlapping source: then go up.
    bool upward = destination.bits > source;
    for (int i = 0; i < rows; ++i) {
        int row = upward ? rows - 1 - i : i;
        std::memmove(destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch,
                     source + static_cast<std::ptrdiff_t>(row) * sourcePitch, size);
    }
}

void CopyRowsKeyed8(PixelRect destination, const std::uint8_t *source, int sourcePitch, int width,
                    int rows, std::uint8_t key) {
    const __m128i keys = _mm_set1_epi8(static_cast<char>(key));
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t *from = source + static_cast<std::ptrdiff_t>(row) * sourcePitch;
        std::uint8_t *to = destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch;
        int x = 0;
        for (; x + 16 <= width; x += 16) {
            __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + x));
            __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i *>(to + x));
            __m128i keyed = _mm_cmpeq_epi8(pixels, keys);
            __m128i blended =
                _mm_or_si128(_mm_and_si128(keyed, under), _mm_andnot_si128(keyed, pixels));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + x), blended);
        }
        for (; x < width; ++x) {
            if (from[x] != key) {
                to[x] = from[x];
            }
        }
    }
}

void CopyRowsKeyed32(PixelRect destination, const std::uint8_t *source, int sourcePitch, int width,
                     int rows, std::uint32_t key) {
    key &= RGB_MASK;
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t *from = source + static_cast<std::ptrdiff_t>(row) * sourcePitch;
        std::uint8_t *to = destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch;
        for (int x = 0; x < width; ++x) {
            if ((Load32(from + 4 * x) & RGB_MASK) != key) {
                std::memcpy(to + 4 * x, from + 4 * x, 4);
            }
        }
    }
}

void CopyRowsKeyedOverlapping(PixelRect destination, const std::uint8_t *source, int sourcePitch,
                              int width, int rows, int bytesPerPixel, std::uint32_t key) {
    std::uint32_t mask = bytesPerPixel == 1 ? 0xFF : RGB_MASK;
    key &= mask;
    // Pixel by pixel, away from the direction of the move, so no source pixel is
    // overwritten before it is read.
    bool upward = destination.bits > source;
    for (int i = 0; i < rows; ++i) {
        int row = upward ? rows - 1 - i : i;
        const std::uint8_t *from = source + static_cast<std::ptrdiff_t>(row) * sourcePitch;
        std::uint8_t *to = destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch;
        for (int j = 0; j < width; ++j) {
            int x = (upward ? width - 1 - j : j) * bytesPerPixel;
            std::uint32_t pixel = bytesPerPixel == 1 ? from[x] : Load32(from + x);
            if ((pixel & mask) != key) {
                std::memcpy(to + x, from + x, static_cast<std::size_t>(bytesPerPixel));
            }
        }
    }
}

void FillRows8(PixelRect destination, int width, int rows, std::uint8_t value) {
    for (int row = 0; row < rows; ++row) {
        std::memset(destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch, value,
                    static_cast<std::size_t>(width));
    }
}

void FillRows32(PixelRect destination, int width, int rows, std::uint32_t value) {
    for (int row = 0; row < rows; ++row) {
        std::uint8_t *to = destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch;
        for (int x = 0; x < width; ++x) {
            std::memcpy(to + 4 * x, &value, 4);
        }
    }
}

} // namespace host
