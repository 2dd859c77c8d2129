// Builds the shared colour table: the fixed entries first, then each ramp takes the
// next free entries in order, and whatever is left becomes extra dusk shades for the
// sky. A colour that repeats an earlier one is nudged until all 256 are distinct.
#include "palette.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

struct Builder {
    AssetPalette palette{};
    std::array<bool, 256> used{};
    int next = 0;

    std::uint8_t Add(Rgb color) {
        while (next < 256 && used[static_cast<std::size_t>(next)]) {
            ++next;
        }
        if (next == 256) {
            std::fputs("make_assets: the colour table is full\n", stderr);
            std::exit(1);
        }
        const auto index = static_cast<std::uint8_t>(next);
        Place(index, color);
        return index;
    }

    void Place(std::uint8_t index, Rgb color) {
        used[index] = true;
        palette.colors[index] = color;
    }

    int FreeCount() const {
        return static_cast<int>(std::count(used.begin(), used.end(), false));
    }
};

Rgb Mix(Rgb a, Rgb b, int step, int steps) {
    auto channel = [&](int x, int y) {
        return static_cast<std::uint8_t>(x + (y - x) * step / steps);
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

Rgb Scale(Rgb c, int percent) {
    auto channel = [&](int x) {
        return static_cast<std::uint8_t>(std::min(255, x * percent / 100));
    };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

Rgb Lighten(Rgb c, int percent) {
    return Mix(c, {255, 255, 255}, percent, 100);
}

// Appends `count` entries from `from` to `to` inclusive (just `from` when count is 1).
void AddRamp(Builder &builder, Indices &out, Rgb from, Rgb to, int count) {
    for (int i = 0; i < count; ++i) {
        out.push_back(builder.Add(count == 1 ? from : Mix(from, to, i, count - 1)));
    }
}

Shades AddShades(Builder &builder, Rgb base) {
    return {builder.Add(Lighten(base, 60)), builder.Add(Lighten(base, 28)), builder.Add(base),
            builder.Add(Scale(base, 68)), builder.Add(Scale(base, 42))};
}

bool IsFixed(std::size_t index) {
    for (std::uint8_t fixed : {INDEX_SKY, INDEX_LOGO, INDEX_RED, INDEX_NAVY, INDEX_SLATE,
                               INDEX_TRANSPARENT, INDEX_YELLOW}) {
        if (index == fixed) {
            return true;
        }
    }
    return false;
}

// Moves a colour that repeats an earlier or a fixed entry to the next free blue
// value, so that a colour matched against the table finds exactly one entry.
void MakeDistinct(AssetPalette &palette) {
    auto &colors = palette.colors;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (IsFixed(i)) {
            continue;
        }
        auto repeats = [&] {
            for (std::size_t j = 0; j < colors.size(); ++j) {
                const bool counts = j != i && (j < i || IsFixed(j));
                if (counts && colors[j].r == colors[i].r && colors[j].g == colors[i].g &&
                    colors[j].b == colors[i].b) {
                    return true;
                }
            }
            return false;
        };
        while (repeats()) {
            colors[i].b = static_cast<std::uint8_t>(colors[i].b < 255 ? colors[i].b + 1 : 0);
        }
    }
}

AssetPalette Build() {
    Builder builder;
    builder.Place(INDEX_SKY, {8, 5, 7});
    builder.Place(INDEX_LOGO, {185, 196, 188});
    builder.Place(INDEX_RED, {236, 3, 14});
    builder.Place(INDEX_NAVY, {7, 4, 48});
    builder.Place(INDEX_SLATE, {121, 134, 150});
    builder.Place(INDEX_TRANSPARENT, {21, 141, 91});
    builder.Place(INDEX_YELLOW, {251, 254, 16});
    AssetPalette &p = builder.palette;

    // Space: dark sky shades, three nebula ramps, star colours and the glare.
    Indices &space = p.space;
    space.push_back(INDEX_SKY);
    AddRamp(builder, space, {12, 8, 14}, {26, 18, 36}, 8);
    AddRamp(builder, space, {28, 6, 14}, {250, 150, 140}, 14); // red nebula
    AddRamp(builder, space, {6, 12, 34}, {150, 200, 255}, 14); // blue nebula
    AddRamp(builder, space, {22, 8, 34}, {220, 150, 250}, 14); // violet nebula
    p.white = builder.Add({255, 255, 255});
    space.push_back(p.white);
    for (Rgb star : {Rgb{200, 220, 255}, Rgb{255, 240, 190}, Rgb{255, 190, 120}, Rgb{255, 130, 110},
                     Rgb{150, 240, 255}, Rgb{255, 170, 220}, Rgb{170, 255, 190}, Rgb{120, 150, 255},
                     Rgb{255, 255, 150}}) {
        space.push_back(builder.Add(star));
    }
    AddRamp(builder, space, {60, 80, 130}, {235, 242, 255}, 8); // glare around the bright star

    // Glyph bands: from white down to each band's colour in eight levels.
    const Rgb white = {255, 255, 255};
    const std::array<Rgb, 5> glyphEnds = {Rgb{40, 80, 235}, Rgb{235, 190, 10}, Rgb{215, 25, 30},
                                          Rgb{18, 100, 36}, Rgb{72, 72, 78}};
    for (std::size_t band = 0; band < glyphEnds.size(); ++band) {
        p.glyphRamps[band].push_back(p.white);
        for (int level = 1; level < 8; ++level) {
            p.glyphRamps[band].push_back(builder.Add(Mix(white, glyphEnds[band], level, 7)));
        }
    }

    // Sprite sheet colours.
    const std::array<Rgb, 6> blockBases = {Rgb{210, 40, 40}, Rgb{230, 200, 40}, Rgb{50, 180, 70},
                                           Rgb{50, 90, 210}, Rgb{90, 190, 240}, Rgb{150, 150, 160}};
    for (std::size_t i = 0; i < blockBases.size(); ++i) {
        p.blocks[i] = AddShades(builder, blockBases[i]);
    }
    // Bricks: darker than the blocks, sharing the blocks' two darkest shades.
    for (std::size_t i = 0; i < blockBases.size(); ++i) {
        p.bricks[i] = {p.blocks[i].dark, builder.Add(Scale(blockBases[i], 58)),
                       builder.Add(Scale(blockBases[i], 50)), p.blocks[i].shadow,
                       builder.Add(Scale(blockBases[i], 26))};
    }
    const std::array<Rgb, 6> tokenBases = {Rgb{200, 30, 60},  Rgb{140, 60, 190}, Rgb{30, 190, 200},
                                           Rgb{240, 130, 30}, Rgb{40, 60, 180},  Rgb{140, 90, 50}};
    for (std::size_t i = 0; i < tokenBases.size(); ++i) {
        p.tokens[i] = AddShades(builder, tokenBases[i]);
    }
    p.magenta = AddShades(builder, {200, 50, 180});
    p.tan = AddShades(builder, {200, 160, 110});
    p.sparks = {p.white, builder.Add({255, 250, 200}), builder.Add({255, 160, 40}),
                builder.Add({230, 90, 20})};
    p.letterShadow = builder.Add({120, 80, 0});
    p.green = builder.Add({40, 205, 70});

    // Balls: four groups, each passing from one colour to another over six balls.
    const std::array<Rgb, 4> ballFrom = {Rgb{236, 3, 14}, Rgb{30, 90, 240}, Rgb{30, 180, 60},
                                         Rgb{150, 40, 210}};
    const std::array<Rgb, 4> ballTo = {Rgb{250, 220, 20}, Rgb{40, 230, 230}, Rgb{210, 240, 90},
                                       Rgb{250, 120, 200}};
    for (std::size_t group = 0; group < 4; ++group) {
        for (int step = 0; step < 6; ++step) {
            const Rgb base = Mix(ballFrom[group], ballTo[group], step, 5);
            const auto s = static_cast<std::size_t>(step);
            p.ballBase[group][s] = group == 0 && step == 0 ? INDEX_RED : builder.Add(base);
            p.ballDark[group][s] = builder.Add(Scale(base, 58));
        }
        p.ballLight[group] = builder.Add(Lighten(ballFrom[group], 70));
    }

    // The rest: dusk shades between the sky and the nebulae.
    const int rest = builder.FreeCount();
    AddRamp(builder, space, {16, 10, 24}, {70, 40, 90}, rest);
    MakeDistinct(p);
    return p;
}

} // namespace

const AssetPalette &Palette() {
    static const AssetPalette palette = Build();
    return palette;
}

std::uint8_t Nearest(const Indices &candidates, int r, int g, int b) {
    std::uint8_t best = candidates.front();
    long bestDistance = -1;
    for (std::uint8_t index : candidates) {
        const Rgb c = Palette().colors[index];
        const long dr = c.r - r, dg = c.g - g, db = c.b - b;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}
