// Reading and writing single pixels of a canvas in its own depth, and nearest-colour
// matching against a colour table.
#include "gdi/canvas.h"

namespace host {

// Below depth 8 the leftmost pixel sits in the highest bits of its byte. At depth 1, x = 10 reads
// byte 1 and shifts it right by 5; at depth 4 an even x is the high nibble. Nothing is checked
// here, so x and y must already be inside the canvas.
int IndexAt(const Canvas &canvas, int x, int y) {
    const std::uint8_t *row = canvas.bits + static_cast<std::intptr_t>(y) * canvas.pitch;
    switch (canvas.bitCount) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    default:
        return row[x];
    }
}

// Pixels that share the byte keep their bits: only the bit or nibble of this x is replaced.
void StoreIndex(Canvas &canvas, int x, int y, int index) {
    std::uint8_t *row = canvas.bits + static_cast<std::intptr_t>(y) * canvas.pitch;
    switch (canvas.bitCount) {
    case 1: {
        // For x = 10 the mask is 0x20 in byte 1. Any index other than 0 sets the bit.
        auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<std::uint8_t>((row[x >> 3] & ~mask) | (index ? mask : 0));
        break;
    }
    case 4: {
        std::uint8_t &pair = row[x >> 1];
        pair = (x & 1) ? static_cast<std::uint8_t>((pair & 0xF0) | (index & 0x0F))
                       : static_cast<std::uint8_t>((pair & 0x0F) | ((index & 0x0F) << 4));
        break;
    }
    default:
        row[x] = static_cast<std::uint8_t>(index);
        break;
    }
}

std::uint32_t ColorAt(const Canvas &canvas, int x, int y) {
    if (canvas.bitCount <= 8) {
        int index = IndexAt(canvas, x, y);
        // The bits may hold an index the table has no entry for; it reads as black instead of a
        // stale entry of `colors`.
        return index < canvas.colorCount ? canvas.colors[index] : 0;
    }
    const std::uint8_t *row = canvas.bits + static_cast<std::intptr_t>(y) * canvas.pitch;
    // A pixel takes 3 or 4 bytes, stored blue, green, red.
    const std::uint8_t *pixel = row + static_cast<std::intptr_t>(x) * (canvas.bitCount / 8);
    return (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0];
}

std::uint32_t StoreColor(Canvas &canvas, int x, int y, std::uint32_t color) {
    color &= 0xFFFFFF;
    if (canvas.bitCount <= 8) {
        int index = NearestIndex(canvas.colors, canvas.colorCount, color);
        StoreIndex(canvas, x, y, index);
        // With an empty table index 0 is still stored, and the answer is black.
        return canvas.colorCount > 0 ? canvas.colors[index] : 0;
    }
    std::uint8_t *row = canvas.bits + static_cast<std::intptr_t>(y) * canvas.pitch;
    std::uint8_t *pixel = row + static_cast<std::intptr_t>(x) * (canvas.bitCount / 8);
    pixel[0] = static_cast<std::uint8_t>(color);
    pixel[1] = static_cast<std::uint8_t>(color >> 8);
    pixel[2] = static_cast<std::uint8_t>(color >> 16);
    if (canvas.bitCount == 32) {
        pixel[3] = 0;
    }
    return color;
}

int NearestIndex(const std::uint32_t *colors, int count, std::uint32_t color) {
    int best = 0;
    // A real distance is never negative, so -1 means that no entry has been measured yet. An empty
    // table leaves the answer at 0.
    long bestDistance = -1;
    for (int i = 0; i < count; ++i) {
        long dr = static_cast<long>((colors[i] >> 16) & 0xFF) - ((color >> 16) & 0xFF);
        long dg = static_cast<long>((colors[i] >> 8) & 0xFF) - ((color >> 8) & 0xFF);
        long db = static_cast<long>(colors[i] & 0xFF) - (color & 0xFF);
        long distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index on a tie. For 0x000010, an entry 0x000000
        // has distance 16 * 16 = 256.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0) {
                break;
            }
        }
    }
    return best;
}

} // namespace host
