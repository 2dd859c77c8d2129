// How the character moves: drawn where the previous frame left it, velocity by held
// keys, clamped to -10..10, moved, wrapped onto the opposite bound of the play field.
#include "case_name.h"
#include "game/game_fixture.h"

#include "scenes/game_state.h"
#include "scenes/keyboard.h"
#include "scenes/layout.h"
#include "scenes/play_scene.h"

namespace {

using MovementTest = GameTest;

// The bounds of the cell's top-left corner, onto which it wraps.
constexpr int LEFT = PLAY_FIELD.left;
constexpr int RIGHT = PLAY_FIELD.right - CHARA_SIZE;
constexpr int TOP = PLAY_FIELD.top;
constexpr int BOTTOM = PLAY_FIELD.bottom - CHARA_SIZE;

TEST_F(MovementTest, RightHeldFromTheStart) {
    struct Row {
        int frame;
        int drawnX;
        int velocity;
        int x;
    };
    // The steps from the start grow 1, 2, 3, ... up to 10; frame 29 steps past the right
    // bound and wraps to the left one.
    const Row rows[] = {
        {1, CHARA_START_X, 1, CHARA_START_X + 1},
        {2, CHARA_START_X + 1, 2, CHARA_START_X + 3},
        {3, CHARA_START_X + 3, 3, CHARA_START_X + 6},
        {10, CHARA_START_X + 45, 10, CHARA_START_X + 55},
        {11, CHARA_START_X + 55, 10, CHARA_START_X + 65},
        {28, CHARA_START_X + 225, 10, CHARA_START_X + 235},
        {29, CHARA_START_X + 235, 10, LEFT},
        {30, LEFT, 10, LEFT + 10},
    };
    StartGame();
    LeaveTitle();
    Hold({VK_RIGHT});
    int frame = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE("frame " + std::to_string(row.frame));
        while (frame < row.frame) {
            Frame();
            ++frame;
        }
        Picture expected = PlayPicture(row.drawnX, CHARA_START_Y);
        ExpectPicture(Presented(), expected, "right_held_" + std::to_string(row.frame));
        EXPECT_EQ(charaVX, row.velocity);
        EXPECT_EQ(charaX, row.x);
        EXPECT_EQ(charaY, CHARA_START_Y);
        EXPECT_EQ(charaVY, 0);
    }
}

struct WrapCase {
    const char *name;
    int from;
    int velocity;
    int to;
    bool vertical;
};

class WrapTest : public GameTest, public ::testing::WithParamInterface<WrapCase> {};

// One frame without keys from a chosen position and velocity.
TEST_P(WrapTest, LandsOnTheOppositeBoundOrStays) {
    const WrapCase &c = GetParam();
    StartPlay();
    int &position = c.vertical ? charaY : charaX;
    int &velocity = c.vertical ? charaVY : charaVX;
    position = c.from;
    velocity = c.velocity;
    Frame();
    EXPECT_EQ(position, c.to);
    EXPECT_EQ(velocity, c.velocity);
    // The next frame draws the cell at the wrapped place.
    const int x = charaX;
    const int y = charaY;
    velocity = 0;
    Frame();
    Picture expected = PlayPicture(x, y);
    ExpectPicture(Presented(), expected, std::string("wrap_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(Edges, WrapTest,
                         ::testing::Values(WrapCase{"X149", LEFT + 2, -3, RIGHT, false},
                                           WrapCase{"X150", LEFT + 3, -3, LEFT, false},
                                           WrapCase{"X622", RIGHT - 5, 5, RIGHT, false},
                                           WrapCase{"X623", RIGHT - 4, 5, LEFT, false},
                                           WrapCase{"X632", RIGHT, 10, LEFT, false},
                                           WrapCase{"YMinus1", TOP + 2, -3, BOTTOM, true},
                                           WrapCase{"Y0", TOP + 3, -3, TOP, true},
                                           WrapCase{"Y472", BOTTOM - 2, 2, BOTTOM, true},
                                           WrapCase{"Y473", BOTTOM - 2, 3, TOP, true}),
                         CaseName());

struct ClampCase {
    const char *name;
    int key;
    int from;
    int to;
};

class ClampTest : public GameTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ClampTest, VelocityStaysWithinTen) {
    const ClampCase &c = GetParam();
    const bool vertical = c.key == VK_UP || c.key == VK_DOWN;
    StartPlay();
    int &velocity = vertical ? charaVY : charaVX;
    int &other = vertical ? charaVX : charaVY;
    velocity = c.from;
    Hold({c.key});
    Frame();
    EXPECT_EQ(velocity, c.to);
    EXPECT_EQ(other, 0);
}

INSTANTIATE_TEST_SUITE_P(Limits, ClampTest,
                         ::testing::Values(ClampCase{"RightFrom9", VK_RIGHT, 9, 10},
                                           ClampCase{"RightAt10", VK_RIGHT, 10, 10},
                                           ClampCase{"LeftAt10", VK_LEFT, 10, 9},
                                           ClampCase{"LeftFromMinus9", VK_LEFT, -9, -10},
                                           ClampCase{"LeftAtMinus10", VK_LEFT, -10, -10},
                                           ClampCase{"RightAtMinus10", VK_RIGHT, -10, -9},
                                           ClampCase{"DownAt10", VK_DOWN, 10, 10},
                                           ClampCase{"UpAtMinus10", VK_UP, -10, -10},
                                           ClampCase{"UpAt10", VK_UP, 10, 9}),
                         CaseName());

TEST_F(MovementTest, OppositeKeysTogetherKeepTheVelocity) {
    StartPlay();
    charaVX = 4;
    charaVY = -2;
    Hold({VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN});
    Frames(3);
    EXPECT_EQ(charaVX, 4);
    EXPECT_EQ(charaVY, -2);
    EXPECT_EQ(charaX, CHARA_START_X + 3 * 4);
    EXPECT_EQ(charaY, CHARA_START_Y - 3 * 2);
}

TEST_F(MovementTest, GlidesWithoutKeysAndWraps) {
    StartPlay({VK_RIGHT, VK_UP});
    Hold({VK_RIGHT, VK_UP});
    Frames(4);
    Release({VK_RIGHT, VK_UP});
    // Velocity 5 right and 5 up, after steps of 1+2+3+4+5 = 15 on each axis.
    ASSERT_EQ(charaX, CHARA_START_X + 15);
    ASSERT_EQ(charaY, CHARA_START_Y - 15);
    struct Row {
        int frames;
        int x;
        int y;
    };
    // 44 more steps of 5 reach the start + 235, one short of the right bound; the next
    // is past it and wraps to the left one. 77 steps up from the start - 15 reach the
    // top, and the next wraps to the bottom bound.
    const Row rows[] = {{44, CHARA_START_X + 235, CHARA_START_Y - 235},
                        {45, LEFT, CHARA_START_Y - 240},
                        {77, LEFT + 160, TOP},
                        {78, LEFT + 165, BOTTOM}};
    int frames = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE("after " + std::to_string(row.frames) + " frames");
        Frames(row.frames - frames);
        frames = row.frames;
        EXPECT_EQ(charaX, row.x);
        EXPECT_EQ(charaY, row.y);
        EXPECT_EQ(charaVX, 5);
        EXPECT_EQ(charaVY, -5);
    }
}

class FrozenTest : public GameTest, public ::testing::WithParamInterface<int> {};

// While the background (1) or the character (2) cannot be drawn, nothing moves and
// S is not answered; the first whole frame goes on from there.
TEST_P(FrozenTest, BlitsFailingEveryFrameFreezeTheCharacter) {
    StartPlay({VK_RIGHT});
    Hold({VK_RIGHT, VK_S_KEY});
    for (int i = 0; i < 5; ++i) {
        Frame({GetParam()});
    }
    EXPECT_EQ(charaX, CHARA_START_X + 1);
    EXPECT_EQ(charaVX, 1);
    EXPECT_EQ(sceneState, SCENE_PLAY);
    Frame();
    EXPECT_EQ(charaX, CHARA_START_X + 3);
    EXPECT_EQ(sceneState, SCENE_TITLE_INIT);
}

INSTANTIATE_TEST_SUITE_P(Blits, FrozenTest, ::testing::Values(1, 2), [](const auto &info) {
    return std::string(info.param == 1 ? "Background" : "Character");
});

} // namespace
