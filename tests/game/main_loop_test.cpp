// The program from entry to exit through WinMain: one message or one frame per
// loop iteration, messages first, frames stopped while minimised, Esc and F12
// closing from either scene, the window procedure's answers, and the start-up
// failures, all with exit code 0.
#include "case_name.h"
#include "game/game_fixture.h"

#include "app/app_state.h"
#include "app/frame.h"
#include "app/main_window.h"
#include "display/display_objects.h"
#include "display/game_title.h"
#include "scenes/game_state.h"

#include <functional>
#include <regex>
#include <stdexcept>

namespace {

// Far more loop iterations than any of these runs needs: a loop that does not end
// is stopped by an exception out of the platform call.
constexpr int PEEK_LIMIT = 1000000;

// A message of the application's own range: only the default handling sees it.
constexpr UINT APP_MESSAGE = 0x8000;
// Keys that neither close the program nor play a part in the game; they only widen the negative
// cases of KeyDownTest.
constexpr WPARAM KEY_RETURN = 0x0D;
constexpr WPARAM KEY_F11 = 0x7A;
constexpr WPARAM KEY_A = 'A';

// Counts through hooks what WinMain does: a frame is one Sleep call and a loop iteration is one
// PeekMessageA call. Sleep is the point between two frames, so a test's script presses keys, posts
// messages or closes from there.
class LoopTest : public GameTest {
  protected:
    // Runs WinMain; `afterFrame(n)` is called in the sleep after frame n.
    int RunGame(std::function<void(int)> afterFrame = {}) {
        // The count goes up before the callback runs, so the sleep after the first frame passes 1,
        // not 0.
        TestSetHook("Sleep", [this, afterFrame] {
            ++frames;
            if (afterFrame) {
                afterFrame(frames);
            }
        });
        // The peek is counted first, so onPeek sees the number of the current peek, and the limit
        // is checked last.
        TestSetHook("PeekMessageA", [this] {
            ++peeks;
            if (onPeek) {
                onPeek();
            }
            if (peeks > PEEK_LIMIT) {
                throw std::runtime_error("the message loop does not end");
            }
        });
        // WinMain takes a writable char pointer, which a string literal cannot be passed as.
        char commandLine[] = "ignored";
        const int exitCode =
            WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
        // Both hooks capture the fixture, and afterFrame often captures a test's locals by
        // reference, so they are removed before those can go out of scope.
        TestSetHook("Sleep", {});
        TestSetHook("PeekMessageA", {});
        return exitCode;
    }

    int frames = 0;
    int peeks = 0;
    // Optional, and set before RunGame. It is the only way to act while minimised, when no sleep
    // comes to call afterFrame.
    std::function<void()> onPeek;
};

TEST_F(LoopTest, MessagesComeBeforeFramesOnePerIteration) {
    // The three messages are queued together during one sleep, so a loop that took one message and
    // then drew a frame would show up in the trace.
    const int exitCode = RunGame([](int frame) {
        if (frame == 1) {
            for (int i = 0; i < 3; ++i) {
                PostMessageA(TestWindow(), APP_MESSAGE, 0, 0);
            }
        } else {
            TestClose();
        }
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(frames, 2);
    // P peek, G get, D dispatch, F flip, S sleep.
    const std::string trace =
        CallTrace({"PeekMessageA", "GetMessageA", "DispatchMessageA", "Flip", "Sleep"}, "PGDFS");
    // The whole trace must match: start-up messages, frame 1 after an empty peek, the three posted
    // messages, frame 2, then the messages of the close. The last PG has no D because GetMessageA
    // returns 0 for WM_QUIT and the loop ends without dispatching it.
    EXPECT_TRUE(std::regex_match(trace, std::regex("(PGD)*PFS(PGD){3}PFS(PGD)+PG"))) << trace;
}

// The first counting window starts at the tick taken just before the loop.
TEST_F(LoopTest, TheFirstLineComesASecondAfterTheLoopBegins) {
    // A start far from 0 tells the two origins apart: a window counted from tick 0 would be over
    // by the first frame.
    TestSetTick(5000);
    std::vector<std::string> lines;
    const int exitCode = RunGame([&](int frame) {
        // Recorded before the tick moves on, so entry n is the text as frame n left it. Frame 6
        // runs at 5000 + 5 * 200 = 6000, a full second after the start, and is counted itself,
        // hence 0006.
        lines.push_back(fpsText);
        // With the sleep's own millisecond, frames run 200 ms apart from 5000.
        TestAdvanceTick(199);
        if (frame == 6) {
            TestClose();
        }
    });
    EXPECT_EQ(exitCode, 0);
    const std::vector<std::string> expected = {"", "", "", "", "", "0006 FPS"};
    EXPECT_EQ(lines, expected);
}

TEST_F(LoopTest, MinimisedStopsFramesAndRestoringStartsThem) {
    int peeksWhenMinimised = 0;
    // Stays -1 until the window is restored, which also makes the restore below happen only once.
    int framesWhenRestored = -1;
    onPeek = [&] {
        // Waits for exactly 1000 peeks after the minimise, notes how many frames had run by then,
        // and restores from inside the peek.
        if (peeksWhenMinimised != 0 && framesWhenRestored < 0 &&
            peeks - peeksWhenMinimised == 1000) {
            framesWhenRestored = frames;
            TestActivate(false);
        }
    };
    const int exitCode = RunGame([&](int frame) {
        if (frame == 2) {
            TestActivate(true);
            EXPECT_EQ(appActive, 0);
            peeksWhenMinimised = peeks;
        }
        if (frame == 4) {
            TestClose();
        }
    });
    EXPECT_EQ(exitCode, 0);
    // Not one frame, nor a sleep, in the thousand iterations while minimised.
    EXPECT_EQ(framesWhenRestored, 2);
    // Frames 3 and 4 can only come after the restore, so reaching the close at frame 4 shows that
    // drawing resumed.
    EXPECT_EQ(frames, 4);
}

struct CloseCase {
    const char *name;
    int key;
    bool fromPlay;
};

class CloseKeyTest : public LoopTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseKeyTest, ClosesWithExitCodeZero) {
    const CloseCase &c = GetParam();
    // Play needs three frames: Space goes down after frame 1, frame 2 is the title frame that
    // reads it, and frame 3 is the first play frame. From the title one frame is enough.
    const int closingFrame = c.fromPlay ? 3 : 1;
    const int exitCode = RunGame([&](int frame) {
        if (c.fromPlay && frame == 1) {
            TestKeyDown(VK_SPACE);
        }
        if (c.fromPlay && frame == 2) {
            TestKeyUp(VK_SPACE);
        }
        if (frame == closingFrame) {
            TestKeyDown(c.key);
        }
    });
    EXPECT_EQ(exitCode, 0);
    // The close is handled before another frame is drawn, so the frame whose sleep pressed the key
    // is the last.
    EXPECT_EQ(frames, closingFrame);
    EXPECT_EQ(sceneState, c.fromPlay ? SCENE_PLAY : SCENE_TITLE);
    // By the time WinMain returns, the window is gone and the DirectDraw pointers are back to
    // null.
    EXPECT_EQ(TestWindow(), nullptr);
    EXPECT_EQ(directDraw, nullptr);
    EXPECT_EQ(primarySurface, nullptr);
    EXPECT_TRUE(TestMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, CloseKeyTest,
                         ::testing::Values(CloseCase{"EscFromTitle", VK_ESCAPE, false},
                                           CloseCase{"F12FromTitle", VK_F12, false},
                                           CloseCase{"EscFromPlay", VK_ESCAPE, true},
                                           CloseCase{"F12FromPlay", VK_F12, true}),
                         CaseName());

TEST_F(LoopTest, AnyOtherCloseTakesTheSamePath) {
    const int exitCode = RunGame([](int frame) {
        if (frame == 2) {
            TestClose();
        }
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(directDraw, nullptr);
}

struct KeyDownCase {
    const char *name;
    WPARAM key;
    bool closes;
};

// Calls the window procedure directly, without the loop, so that its return value and what it
// posts can be seen separately.
class KeyDownTest : public GameTest, public ::testing::WithParamInterface<KeyDownCase> {};

TEST_P(KeyDownTest, OnlyEscAndF12PostAClose) {
    const KeyDownCase &c = GetParam();
    StartGame();
    MSG message;
    // Empties the queue of start-up messages, so that the peek after the call can find only what
    // the procedure posted.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    TestClearCalls();
    // Every key gets 0 and none is passed on to the default handling, whether it closes or not.
    EXPECT_EQ(MainWindowProc(window, WM_KEYDOWN, c.key, 0), 0);
    EXPECT_TRUE(TestCallsOf("DefWindowProcA").empty());
    const bool waiting = PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != 0;
    EXPECT_EQ(waiting, c.closes);
    if (waiting) {
        EXPECT_EQ(message.message, static_cast<UINT>(WM_CLOSE));
        EXPECT_EQ(message.hwnd, window);
    }
    // The procedure itself changes no scene, not even for Space or S: no frame has run, so the
    // state is still the initial one.
    EXPECT_EQ(sceneState, SCENE_TITLE_INIT);
    EXPECT_EQ(appActive, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownTest,
    ::testing::Values(KeyDownCase{"Escape", VK_ESCAPE, true}, KeyDownCase{"F12", VK_F12, true},
                      KeyDownCase{"Space", VK_SPACE, false}, KeyDownCase{"S", 'S', false},
                      KeyDownCase{"Left", VK_LEFT, false}, KeyDownCase{"Right", VK_RIGHT, false},
                      KeyDownCase{"Up", VK_UP, false}, KeyDownCase{"Down", VK_DOWN, false},
                      KeyDownCase{"Return", KEY_RETURN, false}, KeyDownCase{"F11", KEY_F11, false},
                      KeyDownCase{"A", KEY_A, false}),
    CaseName());

struct ActivateCase {
    const char *name;
    WORD kind; // 0 inactive, 1 active, 2 activated by a click
    WORD minimised;
    int active;
};

class ActivateTest : public GameTest, public ::testing::WithParamInterface<ActivateCase> {};

TEST_P(ActivateTest, TheMinimisedFlagAloneDecides) {
    const ActivateCase &c = GetParam();
    StartGame();
    // Starts from the opposite value, so the check passes only if the message writes appActive;
    // Deactivated, for one, starts at 0 and must end at 1.
    appActive = 1 - c.active;
    TestClearCalls();
    // WM_ACTIVATE carries the kind in the low word and the minimised flag in the high word:
    // MinimisedActive is 1 << 16 | 1 = 0x10001.
    EXPECT_EQ(
        MainWindowProc(window, WM_ACTIVATE, static_cast<WPARAM>(c.minimised) << 16 | c.kind, 0), 0);
    EXPECT_EQ(appActive, c.active);
    EXPECT_TRUE(TestCallsOf("DefWindowProcA").empty());
}

// Deactivated expects 1: losing the focus without being minimised does not stop the game.
INSTANTIATE_TEST_SUITE_P(Messages, ActivateTest,
                         ::testing::Values(ActivateCase{"Activated", 1, 0, 1},
                                           ActivateCase{"ClickActivated", 2, 0, 1},
                                           ActivateCase{"Deactivated", 0, 0, 1},
                                           ActivateCase{"MinimisedActive", 1, 1, 0},
                                           ActivateCase{"MinimisedInactive", 0, 1, 0}),
                         CaseName());

TEST_F(LoopTest, TheCursorIsHiddenOverTheWindow) {
    StartGame();
    // Makes the cursor visible first; otherwise one already hidden at start-up would satisfy the
    // check below.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    ASSERT_FALSE(TestCursorHidden());
    TestClearCalls();
    // The answer 1 tells Windows that the cursor has been dealt with, so it does not set the class
    // cursor again.
    EXPECT_EQ(MainWindowProc(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), 0), 1);
    EXPECT_TRUE(TestCursorHidden());
    EXPECT_TRUE(TestCallsOf("DefWindowProcA").empty());
}

// The parameter is the name of the Win32 call that fails.
class WindowFailureTest : public LoopTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(WindowFailureTest, ReturnsZeroWithoutABox) {
    // Both calls report failure with a zero result, unlike the DirectDraw failures below, which
    // need an error code.
    TestFail(GetParam(), nullptr, 0, 1);
    EXPECT_EQ(RunGame(), 0);
    EXPECT_TRUE(TestMessageBoxes().empty());
    EXPECT_TRUE(TestTraceLines().empty());
    EXPECT_TRUE(TestCallsOf("DirectDrawCreateEx").empty());
    EXPECT_EQ(frames, 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, WindowFailureTest,
                         ::testing::Values("RegisterClassA", "CreateWindowExA"));

struct StartFailureCase {
    const char *name;
    // A function, because the failures are arranged in different ways: a call made to fail, or a
    // resource hidden.
    std::function<void()> arrange;
    const char *text;
};

class StartFailureTest : public LoopTest, public ::testing::WithParamInterface<StartFailureCase> {};

TEST_P(StartFailureTest, ShowsOneBoxAndRunsNoFrame) {
    const StartFailureCase &c = GetParam();
    // Has to come before RunGame, since the whole start-up happens inside WinMain.
    c.arrange();
    EXPECT_EQ(RunGame(), 0);
    // An assertion that stops the test, because the next lines index the first box.
    ASSERT_EQ(TestMessageBoxes().size(), 1u);
    EXPECT_EQ(TestMessageBoxes()[0].text, c.text);
    EXPECT_EQ(TestMessageBoxes()[0].caption, GAME_TITLE);
    EXPECT_EQ(frames, 0);
    // Every failed bring-up answers non-zero: WinMain returns before the loop.
    EXPECT_EQ(peeks, 0);
    EXPECT_TRUE(TestCallsOf("BltFast").empty());
    EXPECT_TRUE(TestCallsOf("Flip").empty());
    // A start-up that breaks off halfway still destroys the window and lets go of DirectDraw.
    EXPECT_EQ(TestWindow(), nullptr);
    EXPECT_EQ(directDraw, nullptr);
}

// The cases fail at successively later steps, so each leaves more already created to be undone,
// and each is told apart by its own text.
INSTANTIATE_TEST_SUITE_P(
    Steps, StartFailureTest,
    ::testing::Values(StartFailureCase{"DisplayMode",
                                       [] {
                                           TestFail("SetDisplayMode", nullptr, DDERR_GENERIC, 1);
                                       },
                                       "SetDisplayMode FAILED"},
                      StartFailureCase{"PrimarySurface",
                                       [] { TestFail("CreateSurface", nullptr, DDERR_GENERIC, 1); },
                                       "CreateSurface FAILED"},
                      StartFailureCase{"TitleBitmap", [] { TestHideResource("TITLE"); },
                                       "DDLoadBitmap Title FAILED"}),
    CaseName());

} // namespace
