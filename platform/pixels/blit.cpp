// Frame-path pixel loops: memmove for plain copies and memset for 8-bit fills (one
// call when the rows lie back to back), and the 8-bit keyed copy, which compares with
// the key and keeps the destination where equal: here eight pixels at a time in a
// 64-bit word (the portable path), beside it in blocks of wasm SIMD registers on that
// path (blit_wasm.cpp).
#include "pixels/blit.h"

#include "pixels/blit_paths.h"
#include "pixels/eight_pixels.h"

#include <cstring>

namespace pixels {

namespace {

// 32-bit pixels are X8R8G8B8: the unused top byte takes no part in the key.
constexpr std::uint32_t RGB_MASK = 0x00FFFFFF;

std::uint32_t Load32(const std::uint8_t *p) {
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Eight pixels: where the source holds the key the destination keeps its pixel,
// elsewhere it takes the source's.
void BlendEight(std::uint8_t *to, const std::uint8_t *from, std::uint64_t keys) {
    const std::uint64_t pixels = LoadEight(from);
    const std::uint64_t opaque = OpaqueBytes(pixels, keys);
    const std::uint64_t blended = (pixels & opaque) | (LoadEight(to) & ~opaque);
    std::memcpy(to, &blended, sizeof blended);
}

void CopyRowsKeyed8Portable(PixelRect destination, const std::uint8_t *source, int sourcePitch,
                            int width, int rows, std::uint8_t key) {
    const std::uint64_t keys = KeyBytes(key);
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t *from = source + static_cast<std::ptrdiff_t>(row) * sourcePitch;
        std::uint8_t *to = destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch;
        if (width < 8) {
            for (int x = 0; x < width; ++x) {
                if (from[x] != key) {
                    to[x] = from[x];
                }
            }
            continue;
        }
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            BlendEight(to + x, from + x, keys);
        }
        // The last block may reach back over pixels already done: blending them again
        // changes nothing, since source and destination do not overlap.
        if (x < width) {
            BlendEight(to + width - 8, from + width - 8, keys);
        }
    }
}

} // namespace

void CopyRows(PixelRect destination, const std::uint8_t *source, int sourcePitch, int rowBytes,
              int rows) {
    auto size = static_cast<std::size_t>(rowBytes);
    // Rows back to back on both sides are one block: one move.
    if (destination.pitch == rowBytes && sourcePitch == rowBytes) {
        std::memmove(destination.bits, source, size * static_cast<std::size_t>(rows));
        return;
    }
    // Going down would overwrite source rows not yet copied when the destination lies
    // below an overlapping source: then go up.
    bool upward = destination.bits > source;
    for (int i = 0; i < rows; ++i) {
        int row = upward ? rows - 1 - i : i;
        std::memmove(destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch,
                     source + static_cast<std::ptrdiff_t>(row) * sourcePitch, size);
    }
}

// Wasm SIMD moves blocks of 16 or 8 pixels; rows under eight pixels, and every other
// path, take the portable loop.
void CopyRowsKeyed8(PixelRect destination, const std::uint8_t *source, int sourcePitch, int width,
                    int rows, std::uint8_t key) {
#ifdef BRINTO_PIXELS_WASM
    if (CurrentPath() == Path::WasmSimd && width >= 8) {
        wasm::CopyRowsKeyed8(destination, source, sourcePitch, width, rows, key);
        return;
    }
#endif
    CopyRowsKeyed8Portable(destination, source, sourcePitch, width, rows, key);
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
    if (destination.pitch == width) {
        std::memset(destination.bits, value,
                    static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
        return;
    }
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

} // namespace pixels
