// The title picture, TITLE, transparent except for: the "BRINTO" logo (rows 9 to
// 86, one colour, rounded block letters with an inset groove and cut stripes), the
// yellow prompt line from row 103, and below row 134 a green copy of the prompt and
// a small menu of labels that the game never shows.
#include "artwork.h"

#include "font.h"
#include "palette.h"
#include "scenes/layout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

constexpr int LOGO_TOP = 9;
constexpr int LOGO_HEIGHT = 78;
constexpr int LOGO_LEFT = 34;
constexpr int LETTER_GAP = 20;
constexpr int PROMPT_LEFT = 144;
constexpr int PROMPT_TOP = 103;
constexpr int SHADOW_PROMPT_TOP = 137;
constexpr int MENU_TOP = 178;
constexpr int MENU_PITCH = 24;
constexpr const char *PROMPT = "PRESS SPACE TO START";

struct Point {
    int x, y;
};

// A logo letter: rectangles and convex quadrilaterals in a box `width` x LOGO_HEIGHT,
// and the rectangles whose corners stay square when the others are rounded.
struct Letter {
    int width;
    std::vector<std::array<int, 4>> rects;   // left, top, right, bottom (exclusive)
    std::vector<std::array<Point, 4>> quads; // corners in order around the shape
    std::vector<std::array<int, 4>> square = {};
};

const Letter &LogoLetter(char c) {
    static const Letter b{90,
                          {{0, 0, 20, 78},
                           {0, 0, 78, 16},
                           {62, 0, 82, 39},
                           {0, 31, 84, 47},
                           {70, 39, 90, 78},
                           {0, 62, 90, 78}},
                          {},
                          {{0, 0, 20, 78}}};
    static const Letter r{90,
                          {{0, 0, 20, 78}, {0, 0, 86, 16}, {68, 0, 88, 47}, {0, 31, 88, 47}},
                          {{{{40, 47}, {64, 47}, {90, 78}, {66, 78}}}},
                          {{0, 0, 20, 78}}};
    static const Letter i{22, {{0, 0, 22, 78}}, {}};
    static const Letter n{
        90, {{0, 0, 20, 78}, {70, 0, 90, 78}}, {{{{0, 0}, {26, 0}, {90, 78}, {64, 78}}}}};
    static const Letter t{90, {{0, 0, 90, 16}, {35, 0, 55, 78}}, {}};
    static const Letter o{
        90, {{0, 0, 20, 78}, {70, 0, 90, 78}, {0, 0, 90, 16}, {0, 62, 90, 78}}, {}};
    switch (c) {
    case 'B':
        return b;
    case 'R':
        return r;
    case 'I':
        return i;
    case 'N':
        return n;
    case 'T':
        return t;
    default:
        return o;
    }
}

bool InsideQuad(const std::array<Point, 4> &q, int x, int y) {
    // Pixel centres, doubled to stay in integers; inside when on one side of every edge.
    const long px = 2L * x + 1, py = 2L * y + 1;
    bool negative = false, positive = false;
    for (std::size_t k = 0; k < 4; ++k) {
        const Point a = q[k], b = q[(k + 1) % 4];
        const long cross =
            (2L * b.x - 2L * a.x) * (py - 2L * a.y) - (2L * b.y - 2L * a.y) * (px - 2L * a.x);
        negative |= cross < 0;
        positive |= cross > 0;
    }
    return !(negative && positive);
}

// Logo mask over the logo band: 1 for letter pixels, or for only the square parts.
std::vector<int> LogoMask(int width, int height, bool squareOnly) {
    std::vector<int> mask(static_cast<std::size_t>(width) * height, 0);
    int left = LOGO_LEFT;
    for (const char *c = "BRINTO"; *c != '\0'; ++c) {
        const Letter &letter = LogoLetter(*c);
        for (int y = 0; y < LOGO_HEIGHT; ++y) {
            for (int x = 0; x < letter.width; ++x) {
                auto inRect = [&](auto &r) {
                    return x >= r[0] && y >= r[1] && x < r[2] && y < r[3];
                };
                const bool ink =
                    squareOnly ? std::any_of(letter.square.begin(), letter.square.end(), inRect)
                               : std::any_of(letter.rects.begin(), letter.rects.end(), inRect) ||
                                     std::any_of(letter.quads.begin(), letter.quads.end(),
                                                 [&](auto &q) { return InsideQuad(q, x, y); });
                if (ink) {
                    mask[static_cast<std::size_t>(LOGO_TOP + y) * width + left + x] = 1;
                }
            }
        }
        left += letter.width + LETTER_GAP;
    }
    return mask;
}

// Chamfer distance (3 per straight step, 4 per diagonal) from each pixel to the
// nearest pixel where `mask` is `target`; two passes over the picture.
std::vector<int> Distance(const std::vector<int> &mask, int width, int height, int target) {
    constexpr int FAR_AWAY = 1 << 20;
    std::vector<int> d(mask.size());
    for (std::size_t k = 0; k < mask.size(); ++k) {
        d[k] = mask[k] == target ? 0 : FAR_AWAY;
    }
    auto relax = [&](int x, int y, int dx, int dy, int cost) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < width && ny < height) {
            int &here = d[static_cast<std::size_t>(y) * width + x];
            here = std::min(here, d[static_cast<std::size_t>(ny) * width + nx] + cost);
        }
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            relax(x, y, -1, 0, 3), relax(x, y, 0, -1, 3), relax(x, y, -1, -1, 4),
                relax(x, y, 1, -1, 4);
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        for (int x = width - 1; x >= 0; --x) {
            relax(x, y, 1, 0, 3), relax(x, y, 0, 1, 3), relax(x, y, 1, 1, 4), relax(x, y, -1, 1, 4);
        }
    }
    return d;
}

void DrawLogo(Canvas &canvas) {
    const int width = canvas.width, height = TITLE_LOGO_RECT.bottom;
    std::vector<int> mask = LogoMask(width, height, false);
    const std::vector<int> square = LogoMask(width, height, true);
    // Round the outer corners: shrink the letters by a radius and grow them back.
    constexpr int RADIUS = 3 * 6;
    const std::vector<int> inside = Distance(mask, width, height, 0);
    std::vector<int> core(mask.size());
    for (std::size_t k = 0; k < mask.size(); ++k) {
        core[k] = inside[k] > RADIUS ? 1 : 0;
    }
    const std::vector<int> fromCore = Distance(core, width, height, 1);
    for (std::size_t k = 0; k < mask.size(); ++k) {
        mask[k] = (mask[k] != 0 && fromCore[k] <= RADIUS) || square[k] != 0 ? 1 : 0;
    }
    const std::vector<int> depth = Distance(mask, width, height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t k = static_cast<std::size_t>(y) * width + x;
            if (mask[k] == 0) {
                continue;
            }
            // An inset groove two pixels wide, four pixels in from the edge.
            const bool groove = depth[k] > 3 * 4 && depth[k] <= 3 * 6;
            // Stripes cut across the lower half inside the groove, closer towards the bottom.
            const int row = y - LOGO_TOP;
            const bool stripe =
                depth[k] > 3 * 6 && (row == 46 || row == 53 || row == 59 || row == 64 || row == 68);
            if (!groove && !stripe) {
                Put(canvas, x, y, INDEX_LOGO);
            }
        }
    }
}

// A left-pointing triangle, 6 wide and 11 high, its tip at (x, y + 5).
void DrawArrow(Canvas &canvas, int x, int y, std::uint8_t index) {
    for (int k = 0; k < 11; ++k) {
        FillRect(canvas, x + std::abs(k - 5), y + k, x + 6, y + k + 1, index);
    }
}

void DrawMenu(Canvas &canvas) {
    const char *const labels[6][2] = {{"START", "1 PLAYER"}, {"LEVEL", "NORMAL"},
                                      {"BALLS", "3"},        {"SOUND", "ON"},
                                      {"RECORD", "012500"},  {"EXIT", "ESC KEY"}};
    const std::uint8_t green = Palette().green;
    for (int line = 0; line < 6; ++line) {
        const int y = MENU_TOP + line * MENU_PITCH;
        DrawText(canvas, 190, y, labels[line][0], 2, 2, 12, INDEX_YELLOW);
        DrawText(canvas, 350, y, labels[line][1], 2, 2, 12, green);
    }
    DrawArrow(canvas, 258, MENU_TOP + 1, INDEX_RED);
}

} // namespace

Canvas DrawTitle() {
    constexpr AssetShape SHAPE = *FindAssetShape("TITLE");
    Canvas canvas = MakeCanvas(SHAPE.width, SHAPE.height, INDEX_TRANSPARENT);
    DrawLogo(canvas);
    DrawText(canvas, PROMPT_LEFT, PROMPT_TOP, PROMPT, 3, 3, 17, INDEX_YELLOW);
    DrawText(canvas, PROMPT_LEFT, SHADOW_PROMPT_TOP, PROMPT, 3, 3, 17, Palette().green);
    DrawMenu(canvas);
    return canvas;
}
