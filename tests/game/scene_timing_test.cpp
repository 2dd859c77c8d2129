// When the scenes change: set-up and frame work in the same frame, a change made by
// a frame operation taking effect in the next frame, every entry passing through
// its set-up, and a failed blit holding the scene where it is.
#include "case_name.h"
#include "game/game_fixture.h"

#include "display/display_objects.h"
#include "scenes/game_state.h"
#include "scenes/keyboard.h"
#include "scenes/layout.h"
#include "scenes/palette_indices.h"
#include "scenes/play_scene.h"
#include "scenes/title_scene.h"

namespace {

// A point left of the play field, between the title's two bands: the fill in a title
// frame, BACKIMG's side band in a play frame.
constexpr int PROBE_X = PLAY_FIELD.left / 2;
constexpr int PROBE_Y =
    (TITLE_LOGO_Y + TITLE_LOGO_RECT.bottom - TITLE_LOGO_RECT.top + TITLE_PROMPT_Y) / 2;

BYTE Probed(const TestPixels &frame) {
    return frame.bytes[static_cast<std::size_t>(PROBE_Y) * frame.width + PROBE_X];
}
bool ShowsTitle(const TestPixels &frame) {
    return Probed(frame) == TITLE_FILL_INDEX;
}
bool ShowsPlay(const TestPixels &frame) {
    return Probed(frame) == SurfaceIndex(Asset("BACKIMG").Pixel(BACKGROUND_RECT.left + PROBE_X,
                                                                BACKGROUND_RECT.top + PROBE_Y));
}

using SceneTimingTest = GameTest;

struct FirstFrameCase {
    const char *name;
    bool space;
    BYTE after;
};

class FirstFrameTest : public GameTest, public ::testing::WithParamInterface<FirstFrameCase> {};

TEST_P(FirstFrameTest, SetsUpAndRunsTheTitle) {
    StartGame();
    if (GetParam().space) {
        Hold({VK_SPACE});
    }
    Frame();
    EXPECT_EQ(sceneState, GetParam().after);
    EXPECT_EQ(titleLogoRect.bottom, 100);
    EXPECT_EQ(titlePromptRect.top, 100);
    EXPECT_EQ(titlePromptRect.bottom, 135);
    EXPECT_EQ(Presents(), 1);
    EXPECT_TRUE(ShowsTitle(Presented()));
}

INSTANTIATE_TEST_SUITE_P(Keys, FirstFrameTest,
                         ::testing::Values(FirstFrameCase{"NoKey", false, SCENE_TITLE},
                                           FirstFrameCase{"SpaceHeld", true, SCENE_PLAY_INIT}),
                         CaseName());

TEST_F(SceneTimingTest, SpaceHeldFromTheStartGivesOneTitleFrame) {
    StartGame();
    Hold({VK_SPACE});
    Frame();
    EXPECT_TRUE(ShowsTitle(Presented()));
    EXPECT_EQ(sceneState, SCENE_PLAY_INIT);
    Frame();
    EXPECT_TRUE(ShowsPlay(Presented()));
    EXPECT_EQ(sceneState, SCENE_PLAY);
    Frame();
    EXPECT_TRUE(ShowsPlay(Presented()));
    EXPECT_EQ(Presents(), 3);
}

TEST_F(SceneTimingTest, SAndSpaceTogetherAlternateAndEveryPlayFrameStartsAfresh) {
    StartGame();
    Hold({VK_SPACE, VK_S_KEY, VK_RIGHT, VK_DOWN});
    Frame();
    EXPECT_EQ(sceneState, SCENE_PLAY_INIT);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Frame();
        // Drawn at the start, then one step of velocity 1 on each axis.
        EXPECT_TRUE(ShowsPlay(Presented()));
        EXPECT_EQ(sceneState, SCENE_TITLE_INIT);
        EXPECT_EQ(charaX, CHARA_START_X + 1);
        EXPECT_EQ(charaY, CHARA_START_Y + 1);
        EXPECT_EQ(charaVX, 1);
        EXPECT_EQ(charaVY, 1);
        Picture expected = PlayPicture(CHARA_START_X, CHARA_START_Y);
        ExpectPicture(Presented(), expected, "alternating_play");
        Frame();
        EXPECT_TRUE(ShowsTitle(Presented()));
        EXPECT_EQ(sceneState, SCENE_PLAY_INIT);
    }
}

TEST_F(SceneTimingTest, ComingBackToPlayStartsAtRestAtTheStart) {
    StartPlay({VK_RIGHT});
    Hold({VK_RIGHT});
    Frames(6);
    Release({VK_RIGHT});
    ASSERT_EQ(charaVX, 7);
    Hold({VK_S_KEY});
    Frame();
    Release({VK_S_KEY});
    ASSERT_EQ(sceneState, SCENE_TITLE_INIT);
    EXPECT_EQ(charaVX, 7);
    Frame();
    EXPECT_EQ(sceneState, SCENE_TITLE);
    LeaveTitle();
    Frame();
    EXPECT_EQ(sceneState, SCENE_PLAY);
    EXPECT_EQ(charaX, CHARA_START_X);
    EXPECT_EQ(charaY, CHARA_START_Y);
    EXPECT_EQ(charaVX, 0);
    EXPECT_EQ(charaVY, 0);
}

struct FailedBlitCase {
    const char *name;
    bool play;
    int failingBlit; // of the frame, counted from 1
    int key;
    BYTE scene;
};

class FailedBlitTest : public GameTest, public ::testing::WithParamInterface<FailedBlitCase> {};

// A failed blit of the frame operation ends it before the key is read.
TEST_P(FailedBlitTest, KeepsTheSceneAlthoughTheKeyIsHeld) {
    const FailedBlitCase &c = GetParam();
    if (c.play) {
        StartPlay();
    } else {
        StartGame();
        Frame();
    }
    ASSERT_EQ(sceneState, c.scene);
    const int presents = Presents();
    Hold({c.key});
    Frame({c.failingBlit});
    EXPECT_EQ(sceneState, c.scene);
    // The frame is still flipped, and the next whole frame acts on the key.
    EXPECT_EQ(Presents(), presents + 1);
    Frame();
    EXPECT_NE(sceneState, c.scene);
}

INSTANTIATE_TEST_SUITE_P(
    Blits, FailedBlitTest,
    ::testing::Values(FailedBlitCase{"LogoBand", false, 1, VK_SPACE, SCENE_TITLE},
                      FailedBlitCase{"PromptBand", false, 2, VK_SPACE, SCENE_TITLE},
                      FailedBlitCase{"Background", true, 1, VK_S_KEY, SCENE_PLAY},
                      FailedBlitCase{"Character", true, 2, VK_S_KEY, SCENE_PLAY}),
    CaseName());

TEST_F(SceneTimingTest, TitleIgnoresSAndArrowsAndPlayIgnoresSpace) {
    StartGame();
    Hold({VK_S_KEY, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN});
    Frames(3);
    EXPECT_EQ(sceneState, SCENE_TITLE);
    EXPECT_EQ(charaX, 0);
    EXPECT_EQ(charaVX, 0);
    Release({VK_S_KEY, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN});
    LeaveTitle();
    Frame();
    Hold({VK_SPACE});
    Frames(3);
    EXPECT_EQ(sceneState, SCENE_PLAY);
    EXPECT_EQ(charaX, CHARA_START_X);
    Release({VK_SPACE});
}

} // namespace
