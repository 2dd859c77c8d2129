// The game's layout constants hold the places its pictures are taken from and drawn
// at, its palette indices the entries its pictures and its fill agree on, and its
// display mode the size of every frame. These tables state each of them once more,
// independently, as numbers; every other test, tool and benchmark uses the names.
#include "case_name.h"

#include "display/display_mode.h"
#include "scenes/layout.h"
#include "scenes/palette_indices.h"

#include <gtest/gtest.h>

namespace {

struct PlaceCase {
    const char *name;
    int value;
    int expected;
};

class PlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTest, HoldsItsNumber) {
    EXPECT_EQ(GetParam().value, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, PlaceTest,
    ::testing::Values(
        PlaceCase{"TitleLogoX", TITLE_LOGO_X, 0}, PlaceCase{"TitleLogoY", TITLE_LOGO_Y, 100},
        PlaceCase{"TitlePromptX", TITLE_PROMPT_X, 0},
        PlaceCase{"TitlePromptY", TITLE_PROMPT_Y, 350}, PlaceCase{"CharaSize", CHARA_SIZE, 8},
        PlaceCase{"CharaStartX", CHARA_START_X, 386}, PlaceCase{"CharaStartY", CHARA_START_Y, 400},
        PlaceCase{"RightWrapBound", PLAY_FIELD.right - CHARA_SIZE, 622},
        PlaceCase{"BottomWrapBound", PLAY_FIELD.bottom - CHARA_SIZE, 472},
        PlaceCase{"GlyphWidth", GLYPH_WIDTH, 8}, PlaceCase{"GlyphTop", GLYPH_TOP, 0},
        PlaceCase{"GlyphBottom", GLYPH_BOTTOM, 16},
        PlaceCase{"FirstGlyphCode", FIRST_GLYPH_CODE, 32}, PlaceCase{"FpsLineX", FPS_LINE_X, 0},
        PlaceCase{"FpsLineY", FPS_LINE_Y, 0}, PlaceCase{"TitleFillIndex", TITLE_FILL_INDEX, 128},
        PlaceCase{"TransparentIndex", TRANSPARENT_INDEX, 145},
        PlaceCase{"ScreenWidth", SCREEN_WIDTH, 640}, PlaceCase{"ScreenHeight", SCREEN_HEIGHT, 480},
        PlaceCase{"ScreenBits", SCREEN_BITS, 8}),
    CaseName());

struct RectCase {
    const char *name;
    RECT value;
    RECT expected;
};

class RectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectTest, HoldsItsNumbers) {
    const RECT &value = GetParam().value;
    const RECT &expected = GetParam().expected;
    EXPECT_EQ(value.left, expected.left);
    EXPECT_EQ(value.top, expected.top);
    EXPECT_EQ(value.right, expected.right);
    EXPECT_EQ(value.bottom, expected.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, RectTest,
    ::testing::Values(RectCase{"TitleLogoRect", TITLE_LOGO_RECT, {0, 0, 640, 100}},
                      RectCase{"TitlePromptRect", TITLE_PROMPT_RECT, {0, 100, 640, 135}},
                      RectCase{"BackgroundRect", BACKGROUND_RECT, {0, 0, 640, 480}},
                      RectCase{"PlayField", PLAY_FIELD, {150, 0, 630, 480}},
                      RectCase{"CharaSrcRect", CHARA_SRC_RECT, {0, 104, 8, 112}}),
    CaseName());

} // namespace
