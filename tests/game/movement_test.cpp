// How the character moves: drawn where the previous frame left it, velocity by held
// keys, clamped to -10..10, moved, wrapped onto the opposite bound of the play field.
#include "case_name.h"
#include "game_fixture.h"

#include "scenes/game_state.h"
#include "scenes/keyboard.h"
#include "scenes/play_scene.h"

namespace {

using MovementTest = GameTest;

TEST_F(MovementTest, RightHeldFromTheStart) {
    struct Row {
        int frame;
        int drawnX;
        int velocity;
        int x;
    };
    const Row rows[] = {
        {1, 386, 1, 387},   {2, 387, 2, 389},   {3, 389, 3, 392},   {10, 431, 10, 441},
        {11, 441, 10, 451}, {28, 611, 10, 621}, {29, 621, 10, 150}, {30, 150, 10, 160},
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
        Picture expected = PlayPicture(row.drawnX, 400);
        ExpectPicture(Presented(), expected, "right_held_" + std::to_string(row.frame));
        EXPECT_EQ(charaVX, row.velocity);
        EXPECT_EQ(charaX, row.x);
        EXPECT_EQ(charaY, 400);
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

INSTANTIATE_TEST_SUITE_P(
    Edges, WrapTest,
    ::testing::Values(WrapCase{"X149", 152, -3, 622, false}, WrapCase{"X150", 153, -3, 150, false},
                      WrapCase{"X622", 617, 5, 622, false}, WrapCase{"X623", 618, 5, 150, false},
                      WrapCase{"X632", 622, 10, 150, false}, WrapCase{"YMinus1", 2, -3, 472, true},
                      WrapCase{"Y0", 3, -3, 0, true}, WrapCase{"Y472", 470, 2, 472, true},
                      WrapCase{"Y473", 470, 3, 0, true}),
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
    EXPECT_EQ(charaX, 386 + 3 * 4);
    EXPECT_EQ(charaY, 400 - 3 * 2);
}

TEST_F(MovementTest, GlidesWithoutKeysAndWraps) {
    StartPlay({VK_RIGHT, VK_UP});
    Hold({VK_RIGHT, VK_UP});
    Frames(4);
    Release({VK_RIGHT, VK_UP});
    // Velocity 5 right and 5 up; (386 + 1+2+3+4+5, 400 - 15) = (401, 385).
    ASSERT_EQ(charaX, 401);
    ASSERT_EQ(charaY, 385);
    struct Row {
        int frames;
        int x;
        int y;
    };
    // 401 + 5 * 44 = 621; the next step, 626, wraps to 150. 385 - 5 * 77 = 0; then
    // -5 wraps to 472.
    const Row rows[] = {{44, 621, 165}, {45, 150, 160}, {77, 310, 0}, {78, 315, 472}};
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
    EXPECT_EQ(charaX, 387);
    EXPECT_EQ(charaVX, 1);
    EXPECT_EQ(sceneState, SCENE_PLAY);
    Frame();
    EXPECT_EQ(charaX, 389);
    EXPECT_EQ(sceneState, SCENE_TITLE_INIT);
}

INSTANTIATE_TEST_SUITE_P(Blits, FrozenTest, ::testing::Values(1, 2), [](const auto &info) {
    return std::string(info.param == 1 ? "Background" : "Character");
});

} // namespace
