// The play-field background, BACKIMG: slate bands left and right of the play field's
// columns, and across them a space scene rendered in colour and then matched to the
// space colours of the table: near-black sky, red, blue and violet nebula clouds
// of layered value noise, scattered stars, and one bright star with a glare.
#include "artwork.h"

#include "palette.h"
#include "random.h"
#include "scenes/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr AssetShape SHAPE = *FindAssetShape("BACKIMG");
constexpr int WIDTH = SHAPE.width;
constexpr int HEIGHT = SHAPE.height;
// The space scene fills the columns the character moves in.
constexpr int SPACE_LEFT = PLAY_FIELD.left;
constexpr int SPACE_RIGHT = PLAY_FIELD.right; // exclusive
constexpr double BRIGHT_STAR_X = 492.0;
constexpr double BRIGHT_STAR_Y = 128.0;

struct Color {
    double r = 0, g = 0, b = 0;
};

double Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<double>(h & 0xFFFFFFu) / 16777216.0;
}

double Smooth(double t) {
    return t * t * (3.0 - 2.0 * t);
}

double ValueNoise(double x, double y, std::uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = Smooth(x - fx), ty = Smooth(y - fy);
    const double top = Hash(ix, iy, seed) + (Hash(ix + 1, iy, seed) - Hash(ix, iy, seed)) * tx;
    const double bottom =
        Hash(ix, iy + 1, seed) + (Hash(ix + 1, iy + 1, seed) - Hash(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

// Five octaves, each half the size and half the weight of the last, each turned by
// a further 37 degrees (a 3-4-5 rotation) so that no grid direction shows: about 0 to 1.
double Clouds(double x, double y, std::uint32_t seed) {
    double sum = 0, weight = 0.5, scale = 1.0 / 96.0;
    for (int octave = 0; octave < 5; ++octave) {
        const double turnedX = 0.8 * x - 0.6 * y, turnedY = 0.6 * x + 0.8 * y;
        x = turnedX;
        y = turnedY;
        sum += weight * ValueNoise(x * scale, y * scale, seed + static_cast<std::uint32_t>(octave));
        weight *= 0.5;
        scale *= 2.0;
    }
    return sum / 0.96875;
}

struct Nebula {
    double x, y, radiusX, radiusY;
    Color color;
    std::uint32_t seed;
};

const Nebula NEBULAE[] = {
    {262, 338, 185, 130, {230, 50, 60}, 11},  // red, lower left
    {290, 100, 190, 110, {40, 90, 210}, 23},  // blue, upper left
    {520, 420, 160, 170, {50, 110, 220}, 37}, // blue, lower right
    {430, 250, 220, 130, {200, 80, 255}, 41}, // violet, across the middle
    {390, 580, 240, 110, {160, 50, 120}, 53}, // violet-red, below the shown part
};

// Each cloud: noise thresholded into soft patches with bright wisps along the noise's
// mid-level ridges, inside an ellipse whose outline is bent by more noise.
Color NebulaLight(int x, int y) {
    Color sum;
    for (const Nebula &n : NEBULAE) {
        const double wx = x + 90.0 * (Clouds(x, y, n.seed + 100) - 0.5);
        const double wy = y + 90.0 * (Clouds(x, y, n.seed + 200) - 0.5);
        const double dx = (wx - n.x) / n.radiusX, dy = (wy - n.y) / n.radiusY;
        const double falloff = 1.0 - std::sqrt(dx * dx + dy * dy);
        if (falloff <= 0) {
            continue;
        }
        const double cloud = Clouds(wx, wy, n.seed);
        const double ridge = 1.0 - std::abs(2.0 * cloud - 1.0);
        const double wisps = ridge * ridge * ridge * ridge;
        const double density = (std::clamp(cloud * 2.0 - 0.78, 0.0, 1.0) * 1.1 + wisps * 0.7) *
                               falloff * falloff * falloff;
        sum.r += n.color.r * density;
        sum.g += n.color.g * density;
        sum.b += n.color.b * density;
    }
    return sum;
}

// The bright star: a white core, a blue halo and four long and four short rays.
Color Glare(int x, int y) {
    const double dx = x - BRIGHT_STAR_X, dy = y - BRIGHT_STAR_Y;
    const double d2 = dx * dx + dy * dy;
    const double core = 255.0 / (1.0 + d2 / 5.0);
    const double halo = std::max(0.0, 130.0 / (1.0 + d2 / 150.0) - 8.0);
    auto ray = [](double along, double across, double length) {
        const double fade = std::max(0.0, 1.0 - std::abs(along) / length);
        return 220.0 * fade * fade / (1.0 + across * across);
    };
    const double rays = ray(dx, dy, 120) + ray(dy, dx, 90) +
                        0.5 * ray((dx + dy) * 0.7071, (dx - dy) * 0.7071, 40) +
                        0.5 * ray((dx - dy) * 0.7071, (dx + dy) * 0.7071, 40);
    return {core + halo * 0.55 + rays * 0.8, core + halo * 0.7 + rays * 0.88, core + halo + rays};
}

// Small stars of many colours: mostly faint points, some bright, a few with a cross.
void AddStars(std::vector<Color> &light) {
    const Color tints[] = {{255, 255, 255}, {200, 220, 255}, {255, 240, 190}, {255, 190, 120},
                           {255, 130, 110}, {150, 240, 255}, {255, 170, 220}, {170, 255, 190},
                           {120, 150, 255}, {255, 255, 150}};
    Random random{640480u};
    auto add = [&](int x, int y, const Color &c, double strength) {
        if (x < SPACE_LEFT || x >= SPACE_RIGHT || y < 0 || y >= HEIGHT) {
            return;
        }
        Color &p = light[static_cast<std::size_t>(y) * WIDTH + x];
        p.r += c.r * strength;
        p.g += c.g * strength;
        p.b += c.b * strength;
    };
    for (int k = 0; k < 1400; ++k) {
        const int x = SPACE_LEFT + random.Next(SPACE_RIGHT - SPACE_LEFT);
        const int y = random.Next(HEIGHT);
        const Color &tint = tints[random.Next(10)];
        const int kind = random.Next(100);
        if (kind < 62) {
            add(x, y, tint, 0.18 + random.Next(20) / 100.0);
        } else if (kind < 92) {
            add(x, y, tint, 0.6 + random.Next(40) / 100.0);
        } else {
            add(x, y, tint, 1.0);
            const int offsets[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto &o : offsets) {
                add(x + o[0], y + o[1], tint, 0.35);
            }
        }
    }
}

// A 4 x 4 ordered dither, so smooth clouds keep their shape in few colours.
constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

} // namespace

Canvas DrawBackImg() {
    Canvas canvas = MakeCanvas(WIDTH, HEIGHT, INDEX_SLATE);
    std::vector<Color> light(static_cast<std::size_t>(WIDTH) * HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = SPACE_LEFT; x < SPACE_RIGHT; ++x) {
            const Color n = NebulaLight(x, y), g = Glare(x, y);
            light[static_cast<std::size_t>(y) * WIDTH + x] = {n.r + g.r, n.g + g.g, n.b + g.b};
        }
    }
    AddStars(light);
    const Rgb sky = Palette().colors[INDEX_SKY];
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = SPACE_LEFT; x < SPACE_RIGHT; ++x) {
            const Color &c = light[static_cast<std::size_t>(y) * WIDTH + x];
            if (c.r + c.g + c.b < 20.0) {
                Put(canvas, x, y, INDEX_SKY);
                continue;
            }
            const double dither = (BAYER[y % 4][x % 4] - 7.5) * 1.6;
            auto channel = [&](double base, double add) {
                return static_cast<int>(std::min(255.0, base + add + dither));
            };
            Put(canvas, x, y,
                Nearest(Palette().space, channel(sky.r, c.r), channel(sky.g, c.g),
                        channel(sky.b, c.b)));
        }
    }
    return canvas;
}
