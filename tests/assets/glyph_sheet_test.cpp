// The glyph sheet: cell n of bands 0 to 4 shows code 32 + n, one glyph shape in five
// colourings, empty cells and rows where the frame-rate line relies on them, and the
// cursor block in band 5.
#include "asset_areas.h"
#include "imported.h"
#include "scenes/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The sheet's cells are the glyph cells the frame-rate line is drawn from, its bands as
// high as a cell.
constexpr int CELL_WIDTH = GLYPH_WIDTH, CELL_HEIGHT = GLYPH_BOTTOM - GLYPH_TOP;

// The ink of one cell as 16 rows of 8 characters, '#' for ink.
std::vector<std::string> Shape(int cell, int band) {
    const AssetFile &s = Asset("STRINGS");
    std::vector<std::string> rows;
    for (int y = 0; y < CELL_HEIGHT; ++y) {
        std::string row;
        for (int x = 0; x < CELL_WIDTH; ++x) {
            const bool ink =
                s.Pixel(cell * CELL_WIDTH + x, band * CELL_HEIGHT + y) != TRANSPARENT_INDEX;
            row += ink ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

bool Empty(const std::vector<std::string> &shape) {
    for (const std::string &row : shape) {
        if (row.find('#') != std::string::npos) {
            return false;
        }
    }
    return true;
}

// The generator's glyph sheet; skipped for a maker's imported picture.
class GlyphSheet : public testing::Test {
  protected:
    void SetUp() override {
        SkipWhenImported("STRINGS");
    }
};

TEST_F(GlyphSheet, EveryCharacterOfTheFrameRateLineHasAGlyph) {
    for (char c : std::string("0123456789FPS")) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(Empty(Shape(c - FIRST_GLYPH_CODE, 0)));
    }
    EXPECT_TRUE(Empty(Shape(' ' - FIRST_GLYPH_CODE, 0)));
}

TEST_F(GlyphSheet, CodesOneGlyphPerCellAndEmptyBeyond) {
    for (int band = 0; band < 5; ++band) {
        for (int cell = 0; cell < 75; ++cell) {
            SCOPED_TRACE(testing::Message() << "band " << band << ", cell " << cell);
            const bool glyph = cell >= 1 && cell <= 62;
            EXPECT_EQ(Empty(Shape(cell, band)), !glyph);
        }
    }
}

TEST_F(GlyphSheet, TopRowOfEveryBandIsEmpty) {
    const AssetFile &s = Asset("STRINGS");
    for (int band = 0; band < 6; ++band) {
        SCOPED_TRACE(band);
        EXPECT_EQ(IndicesIn(s, {0, band * CELL_HEIGHT, 600, band * CELL_HEIGHT + 1}),
                  std::set<int>{TRANSPARENT_INDEX});
    }
}

// Readable means every glyph can be told from every other.
TEST_F(GlyphSheet, GlyphsAreDistinct) {
    for (int a = 1; a <= 62; ++a) {
        for (int b = a + 1; b <= 62; ++b) {
            EXPECT_NE(Shape(a, 0), Shape(b, 0))
                << "codes " << a + FIRST_GLYPH_CODE << " and " << b + FIRST_GLYPH_CODE;
        }
    }
}

// Code 92 of the Roman set is the yen sign: a Y with two crossbars. A backslash
// starts on the left only; a Y has no crossbars.
TEST_F(GlyphSheet, Code92IsTheYenSign) {
    std::vector<std::string> ink;
    for (const std::string &row : Shape(92 - FIRST_GLYPH_CODE, 0)) {
        if (row.find('#') != std::string::npos) {
            ink.push_back(row);
        }
    }
    ASSERT_FALSE(ink.empty());
    const std::string &top = ink.front(), &bottom = ink.back();
    EXPECT_NE(top.substr(0, 4).find('#'), std::string::npos) << top;
    EXPECT_NE(top.substr(4).find('#'), std::string::npos) << top;
    EXPECT_EQ(bottom.find_first_of('#'), bottom.find_last_of('#') - 1) << bottom;
    const auto crossbars = std::count_if(ink.begin(), ink.end(), [](const std::string &row) {
        return std::count(row.begin(), row.end(), '#') >= 5;
    });
    EXPECT_GE(crossbars, 2);
}

TEST_F(GlyphSheet, BandsDifferOnlyInColour) {
    for (int band = 1; band < 5; ++band) {
        for (int cell = 0; cell < 75; ++cell) {
            ASSERT_EQ(Shape(cell, band), Shape(cell, 0)) << "band " << band << ", cell " << cell;
        }
    }
}

// Each band fades from white at the top of its ink to its own colour at the bottom.
TEST_F(GlyphSheet, BandGradients) {
    const AssetFile &s = Asset("STRINGS");
    const struct {
        const char *gradient;
        bool (*end)(AssetRgb);
    } bands[] = {
        {"white to blue", [](AssetRgb c) { return c.b > c.r + 100 && c.b > c.g + 80; }},
        {"white to yellow", [](AssetRgb c) { return c.r > c.b + 100 && c.g > c.b + 100; }},
        {"white to red", [](AssetRgb c) { return c.r > c.g + 100 && c.r > c.b + 100; }},
        {"white to dark green",
         [](AssetRgb c) { return c.g > c.r + 40 && c.g > c.b + 40 && c.g < 160; }},
        {"white to dark grey",
         [](AssetRgb c) {
             return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 16 && c.g < 120;
         }},
    };
    // Cell of 'H': ink on its first and last rows.
    const int left = ('H' - FIRST_GLYPH_CODE) * CELL_WIDTH;
    for (int band = 0; band < 5; ++band) {
        SCOPED_TRACE(bands[band].gradient);
        const Area ink =
            InkBounds(s, {left, band * CELL_HEIGHT, left + CELL_WIDTH, (band + 1) * CELL_HEIGHT},
                      TRANSPARENT_INDEX);
        ASSERT_GT(ink.bottom, ink.top);
        const AssetRgb top = s.Color(s.Pixel(ink.left, ink.top));
        const AssetRgb bottom = s.Color(s.Pixel(ink.left, ink.bottom - 1));
        EXPECT_EQ(top, (AssetRgb{255, 255, 255}));
        EXPECT_TRUE(bands[band].end(bottom)) << bottom.r << ", " << bottom.g << ", " << bottom.b;
    }
}

TEST_F(GlyphSheet, CursorBlockInBandFive) {
    const AssetFile &s = Asset("STRINGS");
    const Area cursor = InkBounds(s, {0, 80, 600, 96}, TRANSPARENT_INDEX);
    EXPECT_EQ(cursor.left, 8);
    EXPECT_EQ(cursor.right, 48);
    for (int index : IndicesIn(s, {8, 81, 48, 96})) {
        if (index != TRANSPARENT_INDEX) {
            const AssetRgb c = s.Color(index);
            EXPECT_TRUE(c.g > c.r + 60 && c.b > c.r + 60) << "not cyan: " << index;
        }
    }
}

} // namespace
