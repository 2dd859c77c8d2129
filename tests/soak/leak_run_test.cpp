// A short whole run for memcheck: a start-up that fails halfway, then a program that
// plays some hundred frames through surface losses, failed restores and a minimise,
// and ends with F12. Both runs end with exit code 0 and every object released.
#include "game/game_fixture.h"
#include "run_program.h"

#include "app/app_state.h"
#include "display/display_objects.h"

#include <functional>

namespace {

constexpr int FRAMES = 300;

class LeakRunTest : public GameTest {
  protected:
    // A minimised window is restored at the next look at the queue.
    int RunGame(std::function<void(int)> afterFrame) {
        frames = 0;
        return RunProgram([this, afterFrame] { afterFrame(++frames); },
                          [] {
                              if (appActive == 0) {
                                  TestActivate(false);
                              }
                          });
    }

    int frames = 0;
};

TEST_F(LeakRunTest, FailedStartUpThenRecoveredFramesReleaseEverything) {
    // The TITLE bitmap is missing: the device, the primary surface, the palette and
    // two asset surfaces exist when the start-up gives up.
    TestHideResource("TITLE");
    EXPECT_EQ(RunGame([](int) {}), 0);
    ASSERT_EQ(TestMessageBoxes().size(), 1u);
    EXPECT_EQ(TestMessageBoxes()[0].text, "DDLoadBitmap Title FAILED");
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(directDraw, nullptr);

    TestReset();
    PutGameStateAtLoad();
    const int exitCode = RunGame([](int frame) {
        TestAdvanceTick(17);
        switch (frame) {
        case 20:
            TestKeyTap(VK_SPACE);
            break;
        case 40:
            TestKeyDown(VK_RIGHT);
            break;
        case 60:
            TestLoseAllSurfaces();
            break;
        case 100:
            // Two failed restores: the display stays lost for a frame more.
            TestFail("Restore", nullptr, DDERR_WRONGMODE, 2);
            TestLoseAllSurfaces();
            break;
        case 150:
            TestActivate(true);
            TestLoseAllSurfaces();
            break;
        case 200:
            TestLoseSurface(charaSurface);
            break;
        case FRAMES:
            TestKeyDown(VK_F12);
            break;
        default:
            break;
        }
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(frames, FRAMES);
    EXPECT_EQ(sceneState, SCENE_PLAY);
    EXPECT_TRUE(TestMessageBoxes().empty());
    EXPECT_EQ(TestWindow(), nullptr);
    EXPECT_EQ(directDraw, nullptr);
}

} // namespace
