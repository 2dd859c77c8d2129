// The pictures' layouts: which indices may appear where, where the ink lies, and
// the pieces of each picture the game and a viewer rely on.
#include "case_name.h"
#include "asset_areas.h"
#include "imported.h"
#include "scenes/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

constexpr std::uint8_t SKY = 0, LOGO = 25, RED = 112, SLATE = 140, YELLOW = 240;

constexpr Area AreaOf(const RECT &r) {
    return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
            static_cast<int>(r.bottom)};
}

int Luma(AssetRgb c) {
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

bool IsGreen(AssetRgb c) {
    return c.g > c.r + 60 && c.g > c.b + 60;
}

// The table's green entries, other than the transparent colour.
std::set<int> GreenIndices() {
    std::set<int> greens;
    for (int i = 0; i < 256; ++i) {
        if (i != TRANSPARENT_INDEX && IsGreen(Asset("TITLE").Color(i))) {
            greens.insert(i);
        }
    }
    return greens;
}

std::string Describe(Area a) {
    return "{" + std::to_string(a.left) + ", " + std::to_string(a.top) + ", " +
           std::to_string(a.right) + ", " + std::to_string(a.bottom) + "}";
}

bool Within(Area inner, Area outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A region of a picture: the indices allowed in it (with or without the table's
// greens), the area its ink must stay in (ink: anything but `background`; an empty
// limit for none), the exact top row of its ink where one is fixed, and indices that
// must appear in it.
struct Region {
    const char *name;
    const char *asset;
    Area area;
    std::set<int> allowed;
    bool greensAllowed;
    std::uint8_t background;
    Area inkLimit;
    int inkTop; // -1: not fixed
    std::set<int> required;
};

constexpr Area NO_LIMIT = {0, 0, 0, 0};
constexpr std::uint8_t CLEAR = TRANSPARENT_INDEX;

// clang-format off
const Region REGIONS[] = {
    {"backimg_left_band", "BACKIMG", {0, 0, PLAY_FIELD.left, 640}, {SLATE}, false, SLATE, NO_LIMIT, -1, {SLATE}},
    {"backimg_right_band", "BACKIMG", {PLAY_FIELD.right, 0, 640, 640}, {SLATE}, false, SLATE, NO_LIMIT, -1, {SLATE}},
    {"title_logo", "TITLE", AreaOf(TITLE_LOGO_RECT), {LOGO, CLEAR}, false, CLEAR, {23, 9, 606, 87}, 9, {LOGO}},
    {"title_prompt", "TITLE", AreaOf(TITLE_PROMPT_RECT), {YELLOW, CLEAR}, false, CLEAR, {138, 103, 488, 128}, 103, {YELLOW}},
    {"title_green_prompt", "TITLE", {0, 135, 640, 178}, {CLEAR}, true, CLEAR, {138, 137, 488, 162}, -1, {}},
    {"title_menu", "TITLE", {0, 178, 640, 480}, {YELLOW, RED, CLEAR}, true, CLEAR, {0, 178, 640, 319}, -1, {YELLOW, RED}},
};
// clang-format on

class PictureRegion : public testing::TestWithParam<Region> {};

TEST_P(PictureRegion, HoldsOnlyItsColoursInsideItsInkArea) {
    const Region &r = GetParam();
    if (Imported(r.asset)) {
        GTEST_SKIP() << r.asset << " is imported from a maker's picture";
    }
    const AssetFile &asset = Asset(r.asset);
    const std::set<int> found = IndicesIn(asset, r.area);
    std::set<int> allowed = r.allowed;
    if (r.greensAllowed) {
        allowed.merge(GreenIndices());
    }
    for (int index : found) {
        EXPECT_TRUE(allowed.count(index)) << "index " << index << " in " << Describe(r.area);
    }
    for (int index : r.required) {
        EXPECT_TRUE(found.count(index)) << "index " << index << " missing";
    }
    const Area ink = InkBounds(asset, r.area, r.background);
    if (r.inkLimit.right > r.inkLimit.left) {
        EXPECT_GT(ink.right, ink.left) << "no ink";
        EXPECT_TRUE(Within(ink, r.inkLimit))
            << "ink " << Describe(ink) << " outside " << Describe(r.inkLimit);
    }
    if (r.inkTop >= 0) {
        EXPECT_EQ(ink.top, r.inkTop);
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, PictureRegion, testing::ValuesIn(REGIONS), CaseName());

// The generator's drawing of each bitmap; skipped for a maker's imported picture.
class TitleLayout : public testing::Test {
  protected:
    void SetUp() override {
        SkipWhenImported("TITLE");
    }
};

class SpaceScene : public testing::Test {
  protected:
    void SetUp() override {
        SkipWhenImported("BACKIMG");
    }
};

class CharaSheet : public testing::Test {
  protected:
    void SetUp() override {
        SkipWhenImported("CHARA");
    }
};

TEST_F(TitleLayout, GreenPromptIsTheYellowPromptRecoloured) {
    const AssetFile &t = Asset("TITLE");
    for (int y = 0; y < 25; ++y) {
        for (int x = 138; x < 488; ++x) {
            const bool yellow = t.Pixel(x, 103 + y) == YELLOW;
            const bool green = IsGreen(t.Color(t.Pixel(x, 137 + y)));
            ASSERT_EQ(yellow, green) << "at column " << x << ", prompt row " << y;
        }
    }
}

// The space scene as the play scene shows it: exactly the play field.
constexpr Area SHOWN_SPACE = AreaOf(PLAY_FIELD);

TEST_F(SpaceScene, SkyIsMostlyNearBlack) {
    const AssetFile &b = Asset("BACKIMG");
    std::map<int, int> counts;
    int pixels = 0;
    for (int y = SHOWN_SPACE.top; y < SHOWN_SPACE.bottom; ++y) {
        for (int x = SHOWN_SPACE.left; x < SHOWN_SPACE.right; ++x) {
            ++counts[b.Pixel(x, y)];
            ++pixels;
        }
    }
    EXPECT_GT(2 * counts[SKY], pixels);
    EXPECT_EQ(counts[SLATE], 0);
}

TEST_F(SpaceScene, HasRedBlueAndVioletClouds) {
    const AssetFile &b = Asset("BACKIMG");
    const struct {
        const char *cloud;
        std::function<bool(AssetRgb)> matches;
    } clouds[] = {
        {"red", [](AssetRgb c) { return c.r >= 60 && c.r > 2 * c.g && c.r > c.b + 20; }},
        {"blue", [](AssetRgb c) { return c.b >= 60 && c.b > 2 * c.r && c.b > c.g + 20; }},
        {"violet", [](AssetRgb c) { return c.r >= 50 && c.b > c.r && c.r > c.g + 25; }},
    };
    for (const auto &cloud : clouds) {
        SCOPED_TRACE(cloud.cloud);
        int pixels = 0;
        for (int y = SHOWN_SPACE.top; y < SHOWN_SPACE.bottom; ++y) {
            for (int x = SHOWN_SPACE.left; x < SHOWN_SPACE.right; ++x) {
                pixels += cloud.matches(b.Color(b.Pixel(x, y))) ? 1 : 0;
            }
        }
        // A cloud, not a few stray pixels: at least a 50 x 50 patch's worth.
        EXPECT_GE(pixels, 2500);
    }
}

TEST_F(SpaceScene, StarsOfManyColours) {
    const AssetFile &b = Asset("BACKIMG");
    std::set<int> starIndices;
    for (int y = 1; y < SHOWN_SPACE.bottom - 1; ++y) {
        for (int x = SHOWN_SPACE.left + 1; x < SHOWN_SPACE.right - 1; ++x) {
            const int here = Luma(b.Color(b.Pixel(x, y)));
            bool peak = here >= 100;
            for (int dy = -1; dy <= 1 && peak; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx != 0 || dy != 0) && Luma(b.Color(b.Pixel(x + dx, y + dy))) >= here) {
                        peak = false;
                    }
                }
            }
            if (peak) {
                starIndices.insert(b.Pixel(x, y));
            }
        }
    }
    EXPECT_GE(starIndices.size(), 6u);
}

// The bright star: the only place with a 3 x 3 patch of near-white pixels, in the
// upper half, right of the space scene's centre column.
TEST_F(SpaceScene, BrightStarInTheUpperHalfRightOfCentre) {
    const AssetFile &b = Asset("BACKIMG");
    auto bright = [&](int x, int y) {
        const AssetRgb c = b.Color(b.Pixel(x, y));
        return std::min({c.r, c.g, c.b}) >= 220;
    };
    int patches = 0;
    for (int y = 1; y < 639; ++y) {
        for (int x = SHOWN_SPACE.left + 1; x < SHOWN_SPACE.right - 1; ++x) {
            bool patch = true;
            for (int dy = -1; dy <= 1 && patch; ++dy) {
                for (int dx = -1; dx <= 1 && patch; ++dx) {
                    patch = bright(x + dx, y + dy);
                }
            }
            if (patch) {
                ++patches;
                EXPECT_LT(y, 240) << "at " << x << ", " << y;
                EXPECT_GT(x, (SHOWN_SPACE.left + SHOWN_SPACE.right) / 2) << "at " << x << ", " << y;
            }
        }
    }
    EXPECT_GT(patches, 0);
}

// The drawn character cell: a red ball with a light highlight in its upper half and
// a darker lower edge, its corners transparent.
TEST_F(CharaSheet, FirstBallIsTheRedCharacter) {
    const AssetFile &c = Asset("CHARA");
    const Area cell = AreaOf(CHARA_SRC_RECT);
    for (auto [x, y] :
         {std::pair{cell.left, cell.top}, std::pair{cell.right - 1, cell.top},
          std::pair{cell.left, cell.bottom - 1}, std::pair{cell.right - 1, cell.bottom - 1}}) {
        EXPECT_EQ(c.Pixel(x, y), TRANSPARENT_INDEX) << "corner " << x << ", " << y;
    }
    int opaque = 0, red = 0;
    bool highlight = false, darkEdge = false;
    const int redLuma = Luma(c.Color(RED));
    for (int y = cell.top; y < cell.bottom; ++y) {
        for (int x = cell.left; x < cell.right; ++x) {
            const std::uint8_t index = c.Pixel(x, y);
            if (index == TRANSPARENT_INDEX) {
                continue;
            }
            ++opaque;
            red += index == RED ? 1 : 0;
            highlight |= y < cell.top + 4 && Luma(c.Color(index)) > redLuma + 40;
            darkEdge |= y >= cell.bottom - 2 && Luma(c.Color(index)) < redLuma;
        }
    }
    EXPECT_GT(2 * red, opaque);
    EXPECT_TRUE(highlight);
    EXPECT_TRUE(darkEdge);
}

// Rows of the sheet that are solid: plain, cracked and brick tiles, 192 pixels wide.
TEST_F(CharaSheet, SolidTileRowsAndCrumblingHoles) {
    const AssetFile &c = Asset("CHARA");
    const struct {
        int top;
        bool holes;
    } rows[] = {{0, false}, {16, false}, {32, true}, {48, false}};
    for (const auto &row : rows) {
        for (int tile = 0; tile < 6; ++tile) {
            SCOPED_TRACE(testing::Message() << "row " << row.top << ", tile " << tile);
            const std::set<int> found =
                IndicesIn(c, {tile * 32, row.top, tile * 32 + 32, row.top + 16});
            EXPECT_EQ(found.count(TRANSPARENT_INDEX) != 0, row.holes);
        }
    }
}

// The colour that most of each tile is drawn in, by hue: red, yellow, green, blue,
// light blue and grey, in every row of tiles.
TEST_F(CharaSheet, TileColoursInOrder) {
    const AssetFile &c = Asset("CHARA");
    const std::function<bool(AssetRgb)> colours[6] = {
        [](AssetRgb k) { return k.r > 2 * k.g && k.r > 2 * k.b; },
        [](AssetRgb k) { return k.r > 2 * k.b && k.g > 2 * k.b && 10 * k.g > 7 * k.r; },
        [](AssetRgb k) { return 2 * k.g > 3 * k.r && 2 * k.g > 3 * k.b; },
        [](AssetRgb k) { return 2 * k.b > 3 * k.r && 2 * k.b > 3 * k.g; },
        [](AssetRgb k) { return 2 * k.b > 3 * k.r && 10 * k.g > 7 * k.b; },
        [](AssetRgb k) {
            return std::max({k.r, k.g, k.b}) - std::min({k.r, k.g, k.b}) < 20;
        },
    };
    for (int row = 0; row < 4; ++row) {
        for (int tile = 0; tile < 6; ++tile) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", tile " << tile);
            std::map<int, int> counts;
            for (int y = row * 16; y < row * 16 + 16; ++y) {
                for (int x = tile * 32; x < tile * 32 + 32; ++x) {
                    ++counts[c.Pixel(x, y)];
                }
            }
            const auto most = std::max_element(
                counts.begin(), counts.end(), [](auto &a, auto &b) { return a.second < b.second; });
            const AssetRgb k = c.Color(most->first);
            EXPECT_TRUE(colours[tile](k)) << k.r << ", " << k.g << ", " << k.b;
        }
    }
}

// Circular pieces: tokens and balls have transparent corners, an opaque centre.
TEST_F(CharaSheet, RoundPiecesHaveTransparentCorners) {
    const AssetFile &c = Asset("CHARA");
    const struct {
        const char *piece;
        int top, size, count;
    } pieces[] = {{"token", 64, 16, 6}, {"ball", 104, 8, 24}};
    for (const auto &p : pieces) {
        for (int k = 0; k < p.count; ++k) {
            SCOPED_TRACE(testing::Message() << p.piece << " " << k);
            const int left = k * p.size, last = p.size - 1;
            for (auto [dx, dy] :
                 {std::pair{0, 0}, std::pair{last, 0}, std::pair{0, last}, std::pair{last, last}}) {
                EXPECT_EQ(c.Pixel(left + dx, p.top + dy), TRANSPARENT_INDEX);
            }
            EXPECT_NE(c.Pixel(left + p.size / 2, p.top + p.size / 2), TRANSPARENT_INDEX);
        }
    }
}

TEST_F(CharaSheet, TokensCarryAYellowLetter) {
    const AssetFile &c = Asset("CHARA");
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(IndicesIn(c, {16 * k + 3, 67, 16 * k + 13, 77}).count(YELLOW));
    }
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(testing::Message() << "spark " << frame);
        EXPECT_GT(IndicesIn(c, {96 + 16 * frame, 64, 112 + 16 * frame, 80}).size(), 1u);
    }
}

// Each group of six balls passes from one colour to another: six different centres.
TEST_F(CharaSheet, BallGroupsChangeColour) {
    const AssetFile &c = Asset("CHARA");
    for (int group = 0; group < 4; ++group) {
        SCOPED_TRACE(group);
        std::set<int> centres;
        for (int k = 0; k < 6; ++k) {
            centres.insert(c.Pixel(8 * (6 * group + k) + 4, 108));
        }
        EXPECT_EQ(centres.size(), 6u);
    }
}

// Bars (rows 80 to 87) and paddles (rows 88 to 103): lengths 48, 32 and 16 twice over,
// the first three in one colour family and the last three in another.
TEST_F(CharaSheet, BarsAndPaddles) {
    const AssetFile &c = Asset("CHARA");
    const struct {
        const char *piece;
        int top, bottom;
        std::function<bool(AssetRgb)> first, second;
    } kinds[] = {
        {"bar", 80, 88, [](AssetRgb k) { return k.b > k.r + 60; },
         [](AssetRgb k) { return k.r > k.g + 60 && k.b > k.g + 60; }},
        {"paddle", 88, 104,
         [](AssetRgb k) {
             return std::max({k.r, k.g, k.b}) - std::min({k.r, k.g, k.b}) < 20;
         },
         [](AssetRgb k) { return k.r > k.b + 40 && k.g > k.b + 20; }},
    };
    const int starts[6] = {0, 48, 80, 96, 144, 176}, lengths[6] = {48, 32, 16, 48, 32, 16};
    for (const auto &kind : kinds) {
        const int middle = (kind.top + kind.bottom) / 2;
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(testing::Message() << kind.piece << " " << k);
            const Area ink = InkBounds(
                c, {starts[k], kind.top, starts[k] + lengths[k], kind.bottom}, TRANSPARENT_INDEX);
            EXPECT_EQ(ink.left, starts[k]);
            EXPECT_EQ(ink.right, starts[k] + lengths[k]);
            EXPECT_EQ(c.Pixel(ink.left, ink.top), TRANSPARENT_INDEX) << "rounded end";
            const AssetRgb k2 = c.Color(c.Pixel(starts[k] + lengths[k] / 2, middle));
            EXPECT_TRUE(k < 3 ? kind.first(k2) : kind.second(k2));
        }
    }
}

} // namespace
