// The sprite sheet, CHARA: four rows of block tiles (plain, cracked, crumbling,
// brick), lettered tokens and spark frames, bars, paddles, and 24 balls in four
// colour-changing groups in a row from the character's cell (CHARA_SRC_RECT), the only
// one the game draws.
#include "artwork.h"

#include "font.h"
#include "palette.h"
#include "random.h"
#include "scenes/layout.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Builds a sprite sheet as a canvas of palette indices, starting fully transparent and painting
// small shapes straight into it. DrawChara fixes where each piece goes and picks its colours from
// the palette; the helpers take a top-left corner and shades, and put pixels down without
// blending. The last write to a pixel therefore wins, and bevels, cracks, holes and letters depend
// on being drawn in order. Holes are made by writing the transparent index over finished pixels.
// Randomness enters only through the one generator in Tiles, which is passed on to Crack and
// Crumble.
constexpr int TILE_WIDTH = 32;
constexpr int TILE_HEIGHT = 16;

// Bresenham's line in integers for all directions, both end points included. dy is kept negative
// so that one error term serves both axes. From (0, 0) to (3, 1) it puts (0, 0), (1, 0), (2, 1)
// and (3, 1).
void Line(Canvas &canvas, int x0, int y0, int x1, int y1, std::uint8_t index) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        Put(canvas, x0, y0, index);
        if (x0 == x1 && y0 == y1) {
            return;
        }
        // Taken once before either step, so that the x step's change to error can't affect the y
        // test; both steps together make a diagonal move.
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

// Paints from the outside in over a full base fill; right and bottom are exclusive. The lower and
// right edges come after the upper and left ones, so shadow owns the bottom-left and top-right
// corner pixels.
void BevelledBlock(Canvas &canvas, int left, int top, const Shades &s) {
    const int right = left + TILE_WIDTH, bottom = top + TILE_HEIGHT;
    FillRect(canvas, left, top, right, bottom, s.base);
    FillRect(canvas, left, top, right, top + 1, s.highlight);
    FillRect(canvas, left, top, left + 1, bottom, s.highlight);
    FillRect(canvas, left + 1, top + 1, right - 1, top + 2, s.light);
    FillRect(canvas, left + 1, top + 1, left + 2, bottom - 1, s.light);
    FillRect(canvas, left, bottom - 1, right, bottom, s.shadow);
    FillRect(canvas, right - 1, top, right, bottom, s.shadow);
    FillRect(canvas, left + 2, bottom - 2, right - 1, bottom - 1, s.dark);
    FillRect(canvas, right - 2, top + 2, right - 1, bottom - 1, s.dark);
    // A short gloss streak near the top-left corner.
    FillRect(canvas, left + 4, top + 3, left + 12, top + 4, s.highlight);
    FillRect(canvas, left + 4, top + 4, left + 6, top + 5, s.highlight);
}

// A crack from the top edge to the bottom edge: dark line, lit on its right side.
void Crack(Canvas &canvas, int left, int top, const Shades &s, Random &random) {
    int x = left + 8 + random.Next(16), y = top + 1;
    while (y < top + TILE_HEIGHT - 2) {
        const int nx = x + random.Next(7) - 3, ny = y + 2 + random.Next(3);
        // The lit line goes first, one pixel to the right, so the dark line stays whole where the
        // two overlap.
        Line(canvas, x + 1, y, nx + 1, ny, s.light);
        Line(canvas, x, y, nx, ny, s.shadow);
        x = nx;
        y = ny;
    }
    // A side branch from the middle.
    const int bx = x + (random.Next(2) == 0 ? -6 : 6);
    Line(canvas, x, top + 8, bx, top + 11, s.shadow);
}

// Chipped-off corners and a hole that let the background through, with dark rims.
void Crumble(Canvas &canvas, int left, int top, const Shades &s, Random &random) {
    // Braced initialisers are evaluated left to right, so the random draws have a fixed order. The
    // first two centres lie near the top-left and bottom-right corners, the third further in.
    const int centres[3][2] = {{left + 2 + random.Next(6), top + 1},
                               {left + 26 + random.Next(4), top + 14},
                               {left + 6 + random.Next(20), top + 6 + random.Next(4)}};
    const int radii[3] = {3, 3, 2};
    for (int k = 0; k < 3; ++k) {
        const int cx = centres[k][0], cy = centres[k][1], r = radii[k];
        for (int y = cy - r - 1; y <= cy + r + 1; ++y) {
            for (int x = cx - r - 1; x <= cx + r + 1; ++x) {
                // Clips to this tile, since a circle centred near a corner reaches into the
                // neighbouring tiles.
                if (x < left || y < top || x >= left + TILE_WIDTH || y >= top + TILE_HEIGHT) {
                    continue;
                }
                // Squared distances avoid a root: radius 3 clears pixels up to 9 and darkens those
                // from 10 to 16. The transparency test keeps a rim from filling in a hole cut
                // earlier.
                const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d <= r * r) {
                    Put(canvas, x, y, INDEX_TRANSPARENT);
                } else if (d <= (r + 1) * (r + 1) && At(canvas, x, y) != INDEX_TRANSPARENT) {
                    Put(canvas, x, y, s.shadow);
                }
            }
        }
    }
}

// Two courses of bricks with mortar joints, staggered by half a brick.
void BrickTile(Canvas &canvas, int left, int top, const Shades &s) {
    FillRect(canvas, left, top, left + TILE_WIDTH, top + TILE_HEIGHT, s.shadow);
    for (int course = 0; course < 2; ++course) {
        const int y = top + course * 8;
        for (int bx = (course == 0 ? 0 : -8); bx < TILE_WIDTH; bx += 16) {
            // Each brick leaves its first column as mortar. In the second course bx runs -8, 8,
            // 24, giving columns 0-7, 9-23 and 25-31: the cut left brick has no joint at column 0,
            // so it continues the right-hand one of a tile beside it.
            const int x0 = std::max(left + bx + 1, left), x1 = std::min(left + bx + 16, left + 32);
            FillRect(canvas, x0, y + 1, x1, y + 8, s.base);
            FillRect(canvas, x0, y + 1, x1, y + 2, s.highlight);
            FillRect(canvas, x0, y + 2, x1, y + 3, s.light);
            FillRect(canvas, x0, y + 7, x1, y + 8, s.dark);
        }
    }
}

void Tiles(Canvas &canvas) {
    const AssetPalette &p = Palette();
    // The seed is fixed and one generator serves all six columns, so adding, removing or
    // reordering a random draw changes every crack and hole after it.
    Random random{20261218u};
    for (int i = 0; i < 6; ++i) {
        const int left = i * TILE_WIDTH;
        const auto c = static_cast<std::size_t>(i);
        // Rows are drawn downwards because a crack's last segment can run past its tile's bottom
        // edge; the tile drawn next below covers the overrun.
        BevelledBlock(canvas, left, 0, p.blocks[c]);
        BevelledBlock(canvas, left, 16, p.blocks[c]);
        Crack(canvas, left, 16, p.blocks[c], random);
        BevelledBlock(canvas, left, 32, p.blocks[c]);
        Crack(canvas, left, 32, p.blocks[c], random);
        Crumble(canvas, left, 32, p.blocks[c], random);
        BrickTile(canvas, left, 48, p.bricks[c]);
    }
}

// A shaded disc of diameter 16 at (left, top), lit from the upper left.
void Token(Canvas &canvas, int left, int top, const Shades &s, char letter) {
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Doubled coordinates put the centre between pixels 7 and 8 and stay whole: dx runs
            // over the odd numbers -15 to 15. The 8 added to the limit below lets the top row keep
            // x = 7 and 8 (226) but not 6 (234).
            const int dx = 2 * x - 15, dy = 2 * y - 15;
            const int d = dx * dx + dy * dy;
            if (d > 15 * 15 + 8) {
                continue;
            }
            const int light = dx + dy; // negative towards the upper left
            std::uint8_t color = s.base;
            if (d > 13 * 13) {
                color = light < 0 ? s.light : s.shadow;
            } else if (light < -14) {
                color = s.highlight;
            } else if (light > 12) {
                color = s.dark;
            }
            Put(canvas, left + x, top + y, color);
        }
    }
    const char text[2] = {letter, '\0'};
    // The shadow letter is one pixel right and down, and must come before the yellow one.
    DrawText(canvas, left + 6, top + 5, text, 1, 1, 6, Palette().letterShadow);
    DrawText(canvas, left + 5, top + 4, text, 1, 1, 6, INDEX_YELLOW);
}

// Frame f of a burst: a bright core that fades while eight rays fly outwards.
void Spark(Canvas &canvas, int left, int top, int frame) {
    const auto &s = Palette().sparks;
    const int cx = left + 8, cy = top + 8;
    if (frame < 3) {
        // The core is a square of side 1, 3, then 5; later frames have none.
        FillRect(canvas, cx - frame, cy - frame, cx + frame + 1, cy + frame + 1, s[frame]);
        Put(canvas, cx, cy, s[0]);
    }
    const int directions[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                  {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    const int start = frame < 2 ? 1 : frame - 1;
    const int length = 2 + frame;
    const std::uint8_t colors[4] = {s[1], INDEX_YELLOW, s[2], s[3]};
    for (int d = 0; d < 8; ++d) {
        const bool diagonal = d % 2 == 1;
        // Diagonal rays get one step less, as each step is longer. The cap of 7 keeps rays in the
        // 16-pixel cell, whose centre is at 8.
        const int reach = std::min(start + (diagonal ? length - 1 : length), 7);
        for (int k = start; k <= reach; ++k) {
            // Colour moves along the table with distance and with age. In frame 3 a straight ray's
            // tip, k = 7, gives 20 / 6 + 1 = 4, which the limit brings back to the last entry, 3.
            const int shade = std::min(3, (k - start) * 4 / (length + 1) + frame / 3);
            Put(canvas, cx + directions[d][0] * k, cy + directions[d][1] * k, colors[shade]);
        }
    }
}

// A horizontal piece `height` high with rounded ends and rows shaded top to bottom.
void Bar(Canvas &canvas, int left, int top, int width, int height, const Shades &s) {
    const std::uint8_t rows[10] = {s.highlight, s.light, s.light, s.base, s.base,
                                   s.base,      s.base,  s.dark,  s.dark, s.shadow};
    const int radius = height / 2;
    for (int y = 0; y < height; ++y) {
        // Stretches the ten shades over the height: 10 rows use each once, while 8 rows use
        // entries 0, 1, 2, 3, 5, 6, 7, 8 and so skip the final shadow.
        const std::uint8_t color = rows[y * 10 / height];
        for (int x = 0; x < width; ++x) {
            // Distances from the end circles' centres in half pixels, from pixel centres.
            const int ex = x < radius            ? 2 * (radius - x) - 1
                           : x >= width - radius ? 2 * (x - (width - radius)) + 1
                                                 : 0;
            const int ey = 2 * y - (height - 1);
            // In half pixels the end circle's radius equals the height. With height 8, the top row
            // starts at x = 2: 9 + 49 = 58 fits within 64, but x = 1 gives 74.
            if (ex * ex + ey * ey > height * height) {
                continue;
            }
            Put(canvas, left + x, top + y, color);
        }
    }
}

void Paddle(Canvas &canvas, int left, int width, const Shades &s) {
    constexpr int TOP = 91, HEIGHT = 10;
    Bar(canvas, left, TOP, width, HEIGHT, s);
    // Grooves near both ends.
    const int inset = width > 16 ? 6 : 4;
    FillRect(canvas, left + inset, TOP + 1, left + inset + 1, TOP + HEIGHT - 1, s.shadow);
    FillRect(canvas, left + width - inset - 1, TOP + 1, left + width - inset, TOP + HEIGHT - 1,
             s.shadow);
}

// Stamps an 8 x 8 pattern: h is light, d dark, b base, and a dot leaves the canvas untouched.
void Ball(Canvas &canvas, int left, int top, std::uint8_t light, std::uint8_t base,
          std::uint8_t dark) {
    static const char *const shape[8] = {"..bbbb..", ".bhhbbb.", "bhhbbbbb", "bhbbbbbb",
                                         "bbbbbbbd", "bbbbbbdd", ".dbbbdd.", "..dddd.."};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const char c = shape[y][x];
            if (c != '.') {
                Put(canvas, left + x, top + y, c == 'h' ? light : c == 'd' ? dark : base);
            }
        }
    }
}

} // namespace

Canvas DrawChara() {
    const AssetPalette &p = Palette();
    // Looked up at compile time, so a name without a shape fails the build.
    constexpr AssetShape SHAPE = *FindAssetShape("CHARA");
    Canvas canvas = MakeCanvas(SHAPE.width, SHAPE.height, INDEX_TRANSPARENT);
    Tiles(canvas);
    const char letters[6] = {'S', 'W', 'M', 'L', 'B', 'P'};
    for (int k = 0; k < 6; ++k) {
        Token(canvas, 16 * k, 64, p.tokens[static_cast<std::size_t>(k)], letters[k]);
        Spark(canvas, 96 + 16 * k, 64, k);
    }
    const int widths[3] = {48, 32, 16};
    const Shades *barShades[2] = {&p.blocks[3], &p.magenta};
    const Shades *paddleShades[2] = {&p.blocks[5], &p.tan};
    // Not reset between groups: the pieces start at 0, 48, 80, 96, 144 and 176, with each paddle
    // below the bar of the same width.
    int x = 0;
    for (int group = 0; group < 2; ++group) {
        for (int width : widths) {
            Bar(canvas, x, 80, width, 8, *barShades[group]);
            Paddle(canvas, x, width, *paddleShades[group]);
            x += width;
        }
    }
    for (int k = 0; k < 24; ++k) {
        // Six steps per group: ball 13 is group 2, step 1. The light colour is shared by a group,
        // while base and dark change with each step.
        const auto g = static_cast<std::size_t>(k / 6), s = static_cast<std::size_t>(k % 6);
        Ball(canvas, CHARA_SRC_RECT.left + CHARA_SIZE * k, CHARA_SRC_RECT.top, p.ballLight[g],
             p.ballBase[g][s], p.ballDark[g][s]);
    }
    return canvas;
}
