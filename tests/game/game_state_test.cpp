// The game state as the program is loaded: every variable already holds its
// starting value before anything runs.
#include "game_fixture.h"

namespace {

bool operator==(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(GameStateTest, HoldsItsValuesFromLoad) {
    const GameState &atLoad = GameStateAtLoad();
    const RECT zero = {0, 0, 0, 0};
    EXPECT_EQ(atLoad.sceneState, SCENE_TITLE_INIT);
    EXPECT_EQ(atLoad.charaX, 0);
    EXPECT_EQ(atLoad.charaY, 0);
    EXPECT_EQ(atLoad.charaVX, 0);
    EXPECT_EQ(atLoad.charaVY, 0);
    EXPECT_TRUE(atLoad.charaSrcRect == zero);
    EXPECT_TRUE(atLoad.titleLogoRect == zero);
    EXPECT_TRUE(atLoad.titlePromptRect == zero);
    EXPECT_EQ(atLoad.appActive, 0);
    EXPECT_EQ(atLoad.frameTick, 0u);
    EXPECT_EQ(atLoad.fpsWindowStart, 0u);
    EXPECT_EQ(atLoad.fpsFrameCount, 0);
    for (char c : atLoad.fpsText) {
        EXPECT_EQ(c, 0);
    }
    EXPECT_TRUE((atLoad.glyphRect == RECT{0, 0, 0, 16}));
    for (const void *object : atLoad.display) {
        EXPECT_EQ(object, nullptr);
    }
}

} // namespace
