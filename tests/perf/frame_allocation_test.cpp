// The frame path allocates nothing: 1,000 steady-state frames of each scene on the
// headless platform, each with the message loop's look at the queue and its 1 ms
// sleep, with call recording off, make no heap allocation at all. The counter itself
// is checked first, so a broken counter cannot pass for a clean path.
#include "case_name.h"
#include "allocation_counter.h"

#include "app/frame.h"
#include "case_name.h"
#include "display/display_objects.h"
#include "display/lifecycle.h"
#include "game_start.h"
#include "host/testing.h"
#include "scenes/game_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Escapes the optimiser, so that no allocation below can be elided.
void *volatile sink;

struct Allocation {
    const char *name;
    std::function<void()> allocate;
};

class AllocationCounterTest : public ::testing::TestWithParam<Allocation> {};

TEST_P(AllocationCounterTest, SeesTheAllocation) {
    allocations::Start();
    GetParam().allocate();
    EXPECT_GE(allocations::Stop(), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, AllocationCounterTest,
                         ::testing::Values(Allocation{"malloc",
                                                      [] {
                                                          sink = std::malloc(24);
                                                          std::free(sink);
                                                      }},
                                           Allocation{"calloc",
                                                      [] {
                                                          sink = std::calloc(3, 8);
                                                          std::free(sink);
                                                      }},
                                           Allocation{"realloc",
                                                      [] {
                                                          sink = std::realloc(nullptr, 24);
                                                          std::free(sink);
                                                      }},
                                           Allocation{"aligned_alloc",
                                                      [] {
                                                          sink = std::aligned_alloc(64, 64);
                                                          std::free(sink);
                                                      }},
                                           Allocation{"new",
                                                      [] {
                                                          auto block =
                                                              std::make_unique<std::vector<int>>(6);
                                                          sink = block->data();
                                                      }}),
                         CaseName());

// A frame's worth of simulated time: the frame-rate line refreshes as it would.
constexpr DWORD FRAME_MS = 16;
constexpr int WARM_UP_FRAMES = 100;
constexpr int COUNTED_FRAMES = 1000;

struct Scene {
    const char *name;
    BYTE setUp;
    BYTE running;
    std::vector<int> held; // keys held in every frame
};

class FrameAllocationTest : public ::testing::TestWithParam<Scene> {
  protected:
    void SetUp() override {
        TestReset();
        ASSERT_NE(StartGameAsWinMain(), nullptr);
        TestRecordCalls(false);
        fpsFrameCount = 0;
        sceneState = GetParam().setUp;
        for (int key : GetParam().held) {
            TestKeyDown(key);
        }
        // The key-down messages handled, as the loop would before its frames.
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    void TearDown() override {
        ReleaseDisplay();
        if (TestWindow() != nullptr) {
            DestroyWindow(TestWindow());
        }
    }

    // As the message loop runs them: a look at the empty queue, the frame, the sleep.
    static void Frames(int count) {
        MSG message;
        for (int i = 0; i < count; ++i) {
            EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
            RunFrame();
            Sleep(1);
            TestAdvanceTick(FRAME_MS);
        }
    }
};

TEST_P(FrameAllocationTest, SteadyFramesAllocateNothing) {
    Frames(WARM_UP_FRAMES);
    const int presentsBefore = TestPresentedFrame().presents;
    allocations::Start();
    Frames(COUNTED_FRAMES);
    const long allocated = allocations::Stop();
    EXPECT_EQ(allocated, 0) << "heap allocations in " << COUNTED_FRAMES << " frames";
    // The frames were real: each one drawn and shown, the scene still running.
    EXPECT_EQ(TestPresentedFrame().presents, presentsBefore + COUNTED_FRAMES);
    EXPECT_EQ(sceneState, GetParam().running);
    EXPECT_NE(fpsText[0], '\0');
}

// The play scene runs with two arrows held: the character speeds up to its limit
// and wraps at the edges of the play field during the counted frames.
INSTANTIATE_TEST_SUITE_P(
    EachScene, FrameAllocationTest,
    ::testing::Values(Scene{"title", SCENE_TITLE_INIT, SCENE_TITLE, {}},
                      Scene{"play", SCENE_PLAY_INIT, SCENE_PLAY, {VK_RIGHT, VK_DOWN}}),
    CaseName());

} // namespace
