// Fault soak: the whole program through WinMain for many frames with random keys,
// random activation changes and random faults at the DirectDraw and GDI calls of the
// frame and recovery paths, from a fixed seed. After every frame the scene code and
// the play scene's character stay valid and every GDI object and device context is
// given back; once the faults stop, a clean loss and its recovery bring back frames
// that match the composed pictures pixel for pixel.
#include "game/game_fixture.h"
#include "run_program.h"

#include "app/app_state.h"
#include "app/frame.h"
#include "display/display_objects.h"
#include "scenes/layout.h"
#include "scenes/play_scene.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

namespace {

constexpr std::uint32_t SEED = 0x5eed2026;
// The start tick lies shortly before the wrap of the 32-bit tick count.
constexpr DWORD START_TICK = 0xFFFFF000;

// One kind of fault at one operation, drawn with its probability on each call.
struct CallFault {
    const char *operation;
    HRESULT code;
    double probability;
};

// The calls the frame and the recovery make. Give-back calls (Release, ReleaseDC,
// DeleteDC, DeleteObject) never fail here: the game cannot answer them, and the soak
// checks that it makes them.
const CallFault CALL_FAULTS[] = {
    {"BltFast", DDERR_WASSTILLDRAWING, 0.05},
    {"BltFast", DDERR_SURFACELOST, 0.0002},
    {"BltFast", DDERR_GENERIC, 0.002},
    {"Flip", DDERR_WASSTILLDRAWING, 0.05},
    {"Flip", DDERR_SURFACELOST, 0.0005},
    {"Flip", DDERR_GENERIC, 0.002},
    {"Blt", DDERR_WASSTILLDRAWING, 0.01},
    {"Blt", DDERR_SURFACELOST, 0.01},
    {"Restore", DDERR_WRONGMODE, 0.1},
    {"GetDC", DDERR_SURFACELOST, 0.1},
    {"GetDC", DDERR_GENERIC, 0.05},
    {"Lock", DDERR_SURFACELOST, 0.1},
    {"GetSurfaceDesc", DDERR_GENERIC, 0.05},
    {"LoadImageA", 0, 0.05},
    {"CreateCompatibleDC", 0, 0.05},
    {"SelectObject", 0, 0.05},
    {"GetObjectA", 0, 0.05},
    {"StretchBlt", 0, 0.05},
};

const int KEYS[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'S', VK_SPACE, 'A', VK_RETURN};

bool IsSceneCode(BYTE code) {
    return code == SCENE_TITLE_INIT || code == SCENE_TITLE || code == SCENE_PLAY_INIT ||
           code == SCENE_PLAY;
}

// The scene codes a frame may leave behind, from the code it started with.
bool IsStep(BYTE before, BYTE after) {
    switch (before) {
    case SCENE_TITLE_INIT:
    case SCENE_TITLE:
        return after == SCENE_TITLE || after == SCENE_PLAY_INIT;
    case SCENE_PLAY_INIT:
    case SCENE_PLAY:
        return after == SCENE_PLAY || after == SCENE_TITLE_INIT;
    default:
        return false;
    }
}

int Wrap(int value, int low, int high) {
    if (value < low) {
        return high;
    }
    return value > high ? low : value;
}

struct Character {
    int x, y, vx, vy;
    bool operator==(const Character &) const = default;
};

Character CharacterNow() {
    return {charaX, charaY, charaVX, charaVY};
}

class SoakTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        TestSetHook("BltFast", {});
        for (const CallFault &fault : CALL_FAULTS) {
            TestSetHook(fault.operation,
                        [this, operation = fault.operation] { MaybeFail(operation); });
        }
    }

    void TearDown() override {
        for (const CallFault &fault : CALL_FAULTS) {
            TestSetHook(fault.operation, {});
        }
        GameTest::TearDown();
    }

    double Draw() {
        return std::uniform_real_distribution<double>(0, 1)(random);
    }

    int Below(int limit) {
        return std::uniform_int_distribution<int>(0, limit - 1)(random);
    }

    void MaybeFail(const char *operation) {
        if (!faulting) {
            return;
        }
        for (const CallFault &fault : CALL_FAULTS) {
            if (std::strcmp(fault.operation, operation) == 0 && Draw() < fault.probability) {
                TestFail(operation, nullptr, fault.code, 1);
                ++callFaults;
                return;
            }
        }
    }

    // While minimised the loop only polls: after a while the window comes back.
    void OnPoll() {
        if (appActive == 0 && --minimisedPolls <= 0) {
            TestActivate(false);
        }
    }

    // The frame that just ended: its checks, then the events before the next one.
    void AfterFrame() {
        ++frames;
        CheckFrame();
        TallyGiveBacks();
        if (faulting) {
            if (frames >= faultFrames) {
                StopFaults();
            } else {
                RandomEvents();
            }
        } else {
            AfterCleanFrame();
        }
        sceneBefore = sceneState;
        characterBefore = CharacterNow();
    }

    void CheckFrame() {
        const BYTE scene = sceneState;
        if (!IsSceneCode(scene) || !IsStep(sceneBefore, scene)) {
            ADD_FAILURE() << "frame " << frames << ": scene " << int{sceneBefore} << " became "
                          << int{scene};
            throw std::runtime_error("broken scene code");
        }
        const Character now = CharacterNow();
        if (sceneBefore == SCENE_TITLE_INIT || sceneBefore == SCENE_TITLE) {
            EXPECT_EQ(now, characterBefore)
                << "a title frame moved the character, frame " << frames;
        } else {
            CheckMovement(now);
        }
    }

    // A play frame either stops before the movement (nothing changes) or completes
    // it: each velocity moves by at most one, stays within 10, and the character
    // moves by it, wrapping inside the play field.
    void CheckMovement(const Character &now) {
        Character from = characterBefore;
        if (sceneBefore == SCENE_PLAY_INIT) {
            from = {CHARA_START_X, CHARA_START_Y, 0, 0};
        }
        if (now == from) {
            return;
        }
        const bool moved =
            std::abs(now.vx - from.vx) <= 1 && std::abs(now.vy - from.vy) <= 1 &&
            std::abs(now.vx) <= 10 && std::abs(now.vy) <= 10 &&
            now.x == Wrap(from.x + now.vx, playField.left, playField.right - CHARA_SIZE) &&
            now.y == Wrap(from.y + now.vy, playField.top, playField.bottom - CHARA_SIZE);
        if (!moved) {
            ADD_FAILURE() << "frame " << frames << ": character (" << from.x << ", " << from.y
                          << ") velocity (" << from.vx << ", " << from.vy << ") became (" << now.x
                          << ", " << now.y << ") velocity (" << now.vx << ", " << now.vy << ")";
            throw std::runtime_error("broken movement");
        }
        ++movements;
    }

    // Every GDI bitmap loaded, memory context made and surface context taken during
    // the frame is given back by its end.
    void TallyGiveBacks() {
        int bitmaps = 0;
        int memoryContexts = 0;
        int surfaceContexts = 0;
        for (const TestCall &call : TestCalls()) {
            const auto is = [&call](const char *name) {
                return std::strcmp(call.operation, name) == 0;
            };
            bitmaps += is("LoadImageA") && call.result == 1;
            bitmaps -= is("DeleteObject") && call.result == 1;
            memoryContexts += is("CreateCompatibleDC") && call.result == 1;
            memoryContexts -= is("DeleteDC") && call.result == 1;
            surfaceContexts += is("GetDC") && call.result == DD_OK;
            surfaceContexts -= is("ReleaseDC") && call.result == DD_OK;
        }
        TestClearCalls();
        if (bitmaps != 0 || memoryContexts != 0 || surfaceContexts != 0) {
            ADD_FAILURE() << "frame " << frames << " kept " << bitmaps << " bitmaps, "
                          << memoryContexts << " memory contexts and " << surfaceContexts
                          << " surface contexts";
            throw std::runtime_error("objects not given back");
        }
    }

    void RandomEvents() {
        for (int key : KEYS) {
            const double draw = Draw();
            if (draw < 0.05) {
                held[key] ? TestKeyUp(key) : TestKeyDown(key);
                held[key] = !held[key];
            } else if (draw < 0.07 && !held[key]) {
                TestKeyTap(key);
            }
        }
        const double event = Draw();
        if (event < 0.001) {
            minimisedPolls = 1 + Below(40);
            ++minimises;
            TestActivate(true);
            if (Draw() < 0.5) {
                ++losses;
                TestLoseAllSurfaces();
            }
        } else if (event < 0.002) {
            TestActivate(false);
        } else if (event < 0.003) {
            ++losses;
            TestLoseAllSurfaces();
        } else if (event < 0.004) {
            IDirectDrawSurface7 *const surfaces[] = {primarySurface, backBuffer,   backImageSurface,
                                                     stringsSurface, titleSurface, charaSurface};
            ++losses;
            TestLoseSurface(surfaces[Below(6)]);
        }
        TestAdvanceTick(Draw() < 0.01 ? 1000 + Below(3000) : Below(40));
    }

    // No more faults or keys; one clean loss, so that any surface whose reload failed
    // during the faults is restored and reloaded whole.
    void StopFaults() {
        faulting = false;
        for (int key : KEYS) {
            if (held[key]) {
                TestKeyUp(key);
                held[key] = false;
            }
            GetAsyncKeyState(key);
        }
        if (appActive == 0) {
            TestActivate(false);
        }
        TestLoseAllSurfaces();
        presentsBefore = Presents();
    }

    // The first frame after the clean loss recovers (its first blit restores and
    // reloads, and that picture is missing); every later one is shown whole: the
    // picture its starting scene draws, with the line the frame drew. Then F12.
    void AfterCleanFrame() {
        ++cleanFrames;
        if (cleanFrames > RECOVERY_FRAMES) {
            ExpectWholeFrame();
        }
        if (cleanFrames == CLEAN_FRAMES) {
            TestKeyDown(VK_F12);
        }
        presentsBefore = Presents();
    }

    void ExpectWholeFrame() {
        EXPECT_EQ(Presents(), presentsBefore + 1) << "clean frame " << cleanFrames << " not shown";
        Picture expected;
        if (sceneBefore == SCENE_TITLE_INIT || sceneBefore == SCENE_TITLE) {
            expected = TitlePicture();
        } else if (sceneBefore == SCENE_PLAY_INIT) {
            expected = PlayPicture(CHARA_START_X, CHARA_START_Y);
        } else {
            expected = PlayPicture(characterBefore.x, characterBefore.y);
        }
        DrawLine(expected, fpsText);
        ExpectPicture(Presented(), expected, "soak_clean_frame_" + std::to_string(cleanFrames));
    }

    static constexpr int CLEAN_FRAMES = 8;
    static constexpr int RECOVERY_FRAMES = 1;

    std::mt19937 random{SEED};
    int faultFrames = 0;
    bool faulting = true;
    int frames = 0;
    int cleanFrames = 0;
    int movements = 0;
    int callFaults = 0;
    int losses = 0;
    int minimises = 0;
    int presentsBefore = 0;
    int minimisedPolls = 0;
    std::map<int, bool> held;
    BYTE sceneBefore = SCENE_TITLE_INIT;
    Character characterBefore{};
};

TEST_F(SoakTest, RandomKeysActivationAndFaultsNeverBreakTheGame) {
    faultFrames = BRINTO_SOAK_FRAMES;
    std::cout << "soak: seed 0x" << std::hex << SEED << std::dec << ", " << faultFrames
              << " frames with faults\n";
    sceneBefore = sceneState;
    characterBefore = CharacterNow();
    TestSetTick(START_TICK);
    const int exitCode = RunProgram([this] { AfterFrame(); }, [this] { OnPoll(); });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(TestWindow(), nullptr);
    EXPECT_EQ(directDraw, nullptr);
    EXPECT_EQ(cleanFrames, CLEAN_FRAMES);
    std::cout << "soak: " << frames << " frames, " << movements << " completed movements, "
              << callFaults << " failed calls, " << losses << " surface losses, " << minimises
              << " minimises\n";
}

} // namespace
