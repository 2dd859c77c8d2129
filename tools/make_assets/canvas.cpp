// Clipped pixel access for the pictures the generator draws.
#include "canvas.h"

#include <algorithm>

// Keeps a picture as one row-major run of palette indices, pixel (x, y) at y * width + x, with the
// product taken in size_t.
Canvas MakeCanvas(int width, int height, std::uint8_t fill) {
    return {width, height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, fill)};
}

void Put(Canvas &canvas, int x, int y, std::uint8_t index) {
    if (x >= 0 && y >= 0 && x < canvas.width && y < canvas.height) {
        canvas.pixels[static_cast<std::size_t>(y) * canvas.width + x] = index;
    }
}

// Unlike the writing functions this has no bounds check, so x and y must already lie inside the
// canvas.
std::uint8_t At(const Canvas &canvas, int x, int y) {
    return canvas.pixels[static_cast<std::size_t>(y) * canvas.width + x];
}

void FillRect(Canvas &canvas, int left, int top, int right, int bottom, std::uint8_t index) {
    for (int y = std::max(top, 0); y < std::min(bottom, canvas.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, canvas.width); ++x) {
            canvas.pixels[static_cast<std::size_t>(y) * canvas.width + x] = index;
        }
    }
}
