// The game state as the program is loaded: every variable already holds its
// starting value before anything runs.
#include "game/game_fixture.h"

#include "app/app_state.h"
#include "app/frame.h"
#include "display/display_objects.h"
#include "scenes/layout.h"
#include "scenes/play_scene.h"
#include "scenes/title_scene.h"

#include <vector>

namespace {

bool operator==(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(GameStateTest, HoldsItsValuesFromLoad) {
    // The state taken as the program started, put back over whatever ran before.
    PutGameStateAtLoad();
    const RECT zero = {0, 0, 0, 0};
    EXPECT_EQ(sceneState, SCENE_TITLE_INIT);
    EXPECT_EQ(charaX, 0);
    EXPECT_EQ(charaY, 0);
    EXPECT_EQ(charaVX, 0);
    EXPECT_EQ(charaVY, 0);
    EXPECT_TRUE(charaSrcRect == zero);
    EXPECT_TRUE(titleLogoRect == zero);
    EXPECT_TRUE(titlePromptRect == zero);
    EXPECT_EQ(appActive, 0);
    EXPECT_EQ(frameTick, 0u);
    EXPECT_EQ(fpsWindowStart, 0u);
    EXPECT_EQ(fpsFrameCount, 0);
    for (char c : fpsText) {
        EXPECT_EQ(c, 0);
    }
    EXPECT_TRUE((glyphRect == RECT{0, GLYPH_TOP, 0, GLYPH_BOTTOM}));
    const std::vector<const void *> display = {directDraw,       primarySurface, backBuffer,
                                               backImageSurface, stringsSurface, titleSurface,
                                               charaSurface,     displayPalette};
    for (const void *object : display) {
        EXPECT_EQ(object, nullptr);
    }
}

} // namespace
