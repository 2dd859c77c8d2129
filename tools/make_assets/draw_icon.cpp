// The program's icon at one size: a rounded square of the title screen's green with
// two rows of blocks along the top, a paddle along the bottom and the red ball
// between them. Pixels outside the rounded square are INDEX_TRANSPARENT, which the
// icon writers turn into transparent ones.
#include "artwork.h"

#include "palette.h"

#include <cstdint>

namespace {

// True when (x, y) lies inside the square 0..size-1 with corners of radius r.
bool InsideRoundedSquare(int x, int y, int size, int r) {
    const int cx = x < r ? r : (x >= size - r ? size - 1 - r : x);
    const int cy = y < r ? r : (y >= size - r ? size - 1 - r : y);
    const int dx = 2 * (x - cx), dy = 2 * (y - cy);
    return dx * dx + dy * dy <= (2 * r + 1) * (2 * r + 1);
}

void Ball(Canvas &canvas, int cx, int cy, int r) {
    const AssetPalette &p = Palette();
    for (int y = cy - r; y <= cy + r; ++y) {
        for (int x = cx - r; x <= cx + r; ++x) {
            const int dx = 2 * (x - cx) + 1, dy = 2 * (y - cy) + 1;
            const int d = dx * dx + dy * dy, limit = 4 * r * r + 4 * r;
            if (d > limit) {
                continue;
            }
            // Shaded from the top-left: the light side, the base, a dark rim.
            const int lit = (x - cx) + (y - cy);
            std::uint8_t index = INDEX_RED;
            if (d > limit * 3 / 5 && lit > 0) {
                index = p.ballDark[0][0];
            } else if (lit < -r / 2 && d < limit / 2) {
                index = p.ballLight[0];
            }
            Put(canvas, x, y, index);
        }
    }
    Put(canvas, cx - r / 2, cy - r / 2, p.white);
}

} // namespace

Canvas DrawIcon(int size) {
    const AssetPalette &p = Palette();
    Canvas canvas = MakeCanvas(size, size, INDEX_TRANSPARENT);
    const int radius = size / 6;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (InsideRoundedSquare(x, y, size, radius)) {
                const bool edge = !InsideRoundedSquare(x - 1, y, size, radius) ||
                                  !InsideRoundedSquare(x + 1, y, size, radius) ||
                                  !InsideRoundedSquare(x, y - 1, size, radius) ||
                                  !InsideRoundedSquare(x, y + 1, size, radius) || x == 0 ||
                                  y == 0 || x == size - 1 || y == size - 1;
                Put(canvas, x, y, edge ? p.blocks[3].shadow : p.green);
            }
        }
    }
    // Two rows of three blocks, each with a light top edge and a dark bottom edge.
    const int margin = size / 8, gap = size >= 32 ? 2 : 1;
    const int blockWidth = (size - 2 * margin - 2 * gap) / 3;
    const int blockHeight = size / 8;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Shades &s = p.blocks[static_cast<std::size_t>((row * 3 + column) % 6)];
            const int left = margin + column * (blockWidth + gap);
            const int top = margin + row * (blockHeight + gap);
            FillRect(canvas, left, top, left + blockWidth, top + blockHeight, s.base);
            FillRect(canvas, left, top, left + blockWidth, top + 1, s.highlight);
            if (blockHeight > 2) {
                FillRect(canvas, left, top + blockHeight - 1, left + blockWidth, top + blockHeight,
                         s.shadow);
            }
        }
    }
    // The paddle, and the ball on its way up.
    const int paddleWidth = size * 3 / 8, paddleHeight = size >= 32 ? size / 12 : 2;
    const int paddleLeft = size / 2 - paddleWidth / 2 - size / 10;
    const int paddleTop = size - margin - paddleHeight;
    FillRect(canvas, paddleLeft, paddleTop, paddleLeft + paddleWidth, paddleTop + paddleHeight,
             p.tan.base);
    FillRect(canvas, paddleLeft, paddleTop, paddleLeft + paddleWidth, paddleTop + 1,
             p.tan.highlight);
    Ball(canvas, size * 9 / 16, size * 5 / 8 - 1, size / 10 > 2 ? size / 10 : 2);
    return canvas;
}
