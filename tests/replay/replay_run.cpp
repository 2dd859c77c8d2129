// The replay tests' runs of WinMain with a scripted player.
#include "replay_run.h"

#include "game_state_table.h"
#include "host/session.h"
#include "model/video.h"
#include "pixels/frame_hash.h"
#include "host/testing.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace {

// Windows uses the capital letter's character code as the virtual key of a letter and defines no
// VK_ name for it.
constexpr int VK_S_KEY = 'S';
// A loop that looks this often without a frame does not end: the run fails.
constexpr int LOOKS_WITHOUT_FRAME = 100000;

// The key stays down until a Release of the same key. `vk` is captured by value because the action
// runs long after this call has returned.
Action Press(int frame, int vk) {
    return {frame, 1, [vk] { TestKeyDown(vk); }};
}
Action Release(int frame, int vk) {
    return {frame, 1, [vk] { TestKeyUp(vk); }};
}

// Given to the host as its replay stop; the exception passes up through WinMain to the test, which
// can then check the code and the line.
[[noreturn]] void ThrowStop(int exitCode, const std::string &line) {
    throw ReplayStopped(exitCode, line);
}

// Takes the hooks away even when an exception leaves RunGame. They refer to that call's local
// counters, so a hook left behind would touch dead variables.
struct Hooks {
    ~Hooks() {
        TestSetHook("Sleep", {});
        TestSetHook("PeekMessageA", {});
        TestSetPresentHook({});
    }
};

} // namespace

const Script &PlayerScript() {
    static const Script script = {
        Press(10, VK_SPACE),
        Release(12, VK_SPACE),
        Press(20, VK_RIGHT),
        Press(60, VK_UP),
        Release(100, VK_RIGHT),
        Press(100, VK_LEFT),
        Release(140, VK_UP),
        Press(140, VK_DOWN),
        Release(200, VK_LEFT),
        Release(230, VK_DOWN),
        {240, 1, [] { TestKeyTap(VK_RIGHT); }},
        {250, 1, [] { TestLoseAllSurfaces(); }},
        // Minimised: no frames until restored, so the restore comes at a later look.
        {260, 1,
         [] {
             TestLoseAllSurfaces();
             TestActivate(true);
         }},
        {260, 40, [] { TestActivate(false); }},
        // Another program takes the screen, and the window is minimised.
        {280, 1,
         [] {
             TestTakeScreen();
             TestActivate(true);
         }},
        {280, 25, [] { TestActivate(false); }},
        {300, 1, [] { TestKeyTap(VK_S_KEY); }},
        {310, 1, [] { TestKeyTap(VK_SPACE); }},
        Press(320, VK_LEFT),
        Release(350, VK_LEFT),
        Press(370, VK_ESCAPE),
    };
    return script;
}

// The minimise is never undone: a replay that heeded it would present no further frames.
const Script &NoiseScript() {
    static const Script script = {
        Press(5, VK_ESCAPE),
        Press(30, VK_DOWN),
        Press(200, VK_SPACE),
        {150, 1, [] { TestLoseAllSurfaces(); }},
        {255, 3, [] { TestActivate(true); }},
    };
    return script;
}

// Leaves WinMain by exception, so EndSession is not reached and the recording is cut off without a
// regular end.
Action KillAfter(int frame) {
    return {frame, 1, [] { throw KilledRun(); }};
}

// The order matters: TestReset closes any open recording or replay, so `start` has to come after
// it, and before WinMain so that the session covers the whole run.
void RunGame(const Script &script, const std::function<void()> &start, GameRun &run) {
    TestReset();
    TestRecordCalls(false);
    PutGameStateAtLoad();
    start();
    Hooks hooks;
    int frames = 0;
    int looks = 0;
    TestSetPresentHook(
        [&run](const std::uint8_t *indices, int width, int height, const PALETTEENTRY *palette) {
            run.hashes.push_back(pixels::FrameHash(indices, width, height, palette));
        });
    // 1 ms of the game's own sleep and 15 or 16 more: three frames in 50 ms.
    TestSetHook("Sleep", [&frames, &looks] {
        ++frames;
        // The next look at the queue is look 1 again. While the game is minimised no frame resets
        // this, so the count climbs to later looks such as 40.
        looks = 0;
        TestAdvanceTick(frames % 3 == 0 ? 16 : 15);
    });
    TestSetHook("PeekMessageA", [&frames, &looks, &script] {
        if (++looks > LOOKS_WITHOUT_FRAME) {
            throw std::runtime_error("the message loop runs no frame and does not end");
        }
        // The whole script is searched at each look, so its entries need not be sorted; those for
        // the same look run in the order listed. An action whose look never comes is skipped
        // silently.
        for (const Action &action : script) {
            if (action.frame == frames && action.look == looks) {
                action.act();
            }
        }
    });
    // WinMain takes a writable char pointer, which a string literal cannot give.
    char commandLine[] = "";
    run.exitCode =
        host::EndSession(WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL));
}

GameRun RunGame(const Script &script, const std::function<void()> &start) {
    GameRun run;
    RunGame(script, start, run);
    return run;
}

const std::string &TempFolder() {
    // Made on first use, removed with what it holds when the process ends.
    static const struct Folder {
        Folder() {
            std::string pattern = ::testing::TempDir() + "brinto-replay-XXXXXX";
            // mkdtemp writes the chosen name over the X's in place, so `pattern` holds the real
            // folder afterwards.
            if (mkdtemp(pattern.data()) == nullptr) {
                throw std::runtime_error("cannot create a temporary folder in " +
                                         ::testing::TempDir());
            }
            path = pattern + "/";
        }
        ~Folder() {
            std::error_code ignored;
            // The overload with an error code does not throw for a failed removal, which in a
            // destructor would end the process.
            std::filesystem::remove_all(path, ignored);
        }
        std::string path;
    } folder;
    return folder.path;
}

// Needs a running test, since the path is built from its names. The same `name` gives the same
// path again within a test. Parameterised tests have slashes in their names, which would point
// into folders that do not exist: "BrintoReplay/BrokenRecording" becomes
// "BrintoReplay_BrokenRecording".
std::string TempPath(const std::string &name) {
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = std::string(test->test_suite_name()) + "." + test->name() + "." + name;
    for (char &c : unique) {
        if (c == '/') {
            c = '_';
        }
    }
    return TempFolder() + unique;
}

// Nothing starts here: the returned function holds its own copy of the path and runs inside
// RunGame, after the reset.
std::function<void()> Recording(const std::string &path) {
    return [path] {
        std::string error;
        if (!host::StartRecording(path.c_str(), &error)) {
            throw std::runtime_error(error);
        }
    };
}

std::function<void()> Replay(const std::string &path) {
    return [path] {
        std::string error;
        if (!host::StartReplay(path.c_str(), &error)) {
            throw std::runtime_error(error);
        }
        host::SetReplayStop(ThrowStop);
    };
}

GameRun RecordPlayer(const std::string &path, const Script &extra) {
    Script script = PlayerScript();
    // The extra actions go last, so at a look they share with the player they run after the
    // player's own.
    script.insert(script.end(), extra.begin(), extra.end());
    return RunGame(script, Recording(path));
}
