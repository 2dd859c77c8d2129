// Keyboard polling: each poll writes 1 or 0 into its own keys' entries only, a key
// counts as held while down and once more after a tap, and frames see the keys as
// the polls read them.
#include "case_name.h"
#include "game/game_fixture.h"

#include "model/video.h"
#include "scenes/game_state.h"
#include "scenes/keyboard.h"
#include "scenes/play_scene.h"

#include <algorithm>

namespace {

constexpr BYTE UNTOUCHED = 0xA5;

struct PollCase {
    const char *name;
    bool play;              // ReadPlayKeys, else ReadTitleKeys
    std::vector<int> down;  // held while polling
    std::vector<int> ones;  // entries that must read 1
    std::vector<int> zeros; // entries that must read 0; every other entry stays untouched
};

class PollTest : public GameTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(PollTest, WritesOnlyItsOwnEntries) {
    const PollCase &c = GetParam();
    Hold(c.down);
    KeyTable keys;
    std::fill(std::begin(keys), std::end(keys), UNTOUCHED);
    if (c.play) {
        ReadPlayKeys(keys);
    } else {
        ReadTitleKeys(keys);
    }
    for (int key = 0; key < 256; ++key) {
        SCOPED_TRACE("key " + std::to_string(key));
        const bool one = std::count(c.ones.begin(), c.ones.end(), key) != 0;
        const bool zero = std::count(c.zeros.begin(), c.zeros.end(), key) != 0;
        EXPECT_EQ(keys[key], one ? 1 : zero ? 0 : UNTOUCHED);
    }
}

const std::vector<int> PLAY_KEYS = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_S_KEY};
const std::vector<int> EVERY_KEY_USED = {VK_SPACE, VK_LEFT,  VK_RIGHT,  VK_UP,
                                         VK_DOWN,  VK_S_KEY, VK_ESCAPE, VK_F12};

INSTANTIATE_TEST_SUITE_P(
    Polls, PollTest,
    ::testing::Values(
        PollCase{"PlayNothingHeld", true, {}, {}, PLAY_KEYS},
        PollCase{"PlayEveryKeyHeld", true, EVERY_KEY_USED, PLAY_KEYS, {}},
        PollCase{"PlayLeftAndRight",
                 true,
                 {VK_LEFT, VK_RIGHT},
                 {VK_LEFT, VK_RIGHT},
                 {VK_UP, VK_DOWN, VK_S_KEY}},
        PollCase{
            "PlayS", true, {VK_S_KEY, VK_SPACE}, {VK_S_KEY}, {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}},
        PollCase{"TitleNothingHeld", false, {}, {}, {VK_SPACE}},
        PollCase{"TitleEveryKeyHeld", false, EVERY_KEY_USED, {VK_SPACE}, {}},
        PollCase{"TitleArrowsAndS", false, PLAY_KEYS, {}, {VK_SPACE}}),
    CaseName());

using KeysTest = GameTest;

TEST_F(KeysTest, HeldReadsOneInEveryPollAndATapOnce) {
    KeyTable keys;
    Hold({VK_DOWN});
    TestKeyTap(VK_UP);
    const int expectedUp[] = {1, 0, 0};
    for (int poll = 0; poll < 3; ++poll) {
        SCOPED_TRACE("poll " + std::to_string(poll));
        ReadPlayKeys(keys);
        EXPECT_EQ(keys[VK_DOWN], 1);
        EXPECT_EQ(keys[VK_UP], expectedUp[poll]);
    }
    Release({VK_DOWN});
    ReadPlayKeys(keys);
    EXPECT_EQ(keys[VK_DOWN], 0);
}

// Through whole play frames: a held key accelerates every frame, a tap once.
TEST_F(KeysTest, FramesSeeHeldKeysEveryFrameAndATapOnce) {
    StartPlay();
    Hold({VK_RIGHT});
    TestKeyTap(VK_DOWN);
    const int expectedVX[] = {1, 2, 3, 4};
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Frame();
        EXPECT_EQ(charaVX, expectedVX[frame]);
        EXPECT_EQ(charaVY, 1);
    }
}

TEST_F(KeysTest, ATapBetweenTitleFramesStartsPlay) {
    StartGame();
    Frame();
    TestKeyTap(VK_SPACE);
    Frame();
    EXPECT_EQ(sceneState, SCENE_PLAY_INIT);
}

// The keys the platform sees the game read (whose system actions a page holds back):
// Space from the title's first frame, the arrows and S once play has run; Esc and F12
// come as messages and are never queried.
TEST_F(KeysTest, ThePlatformSeesTheKeysEachSceneReads) {
    auto polled = [] {
        std::vector<int> keys;
        for (int vk = 0; vk < 256; ++vk) {
            if (host::KeyPolled(vk)) {
                keys.push_back(vk);
            }
        }
        return keys;
    };
    StartGame();
    Frame();
    EXPECT_EQ(polled(), (std::vector<int>{VK_SPACE}));
    TestKeyTap(VK_SPACE);
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
    }
    ASSERT_EQ(sceneState, SCENE_PLAY);
    EXPECT_EQ(polled(), (std::vector<int>{VK_SPACE, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_S_KEY}));
}

} // namespace
