// The reliability tests' driver of WinMain.
#include "run_program.h"

#include "host/testing.h"

#include <stdexcept>

namespace {

// Drives WinMain through two hooks that share one counter: Sleep zeroes it and PeekMessageA raises
// it, so it holds the polls since the last frame.
constexpr int POLLS_WITHOUT_FRAME = 100000;

// Takes the hooks off however WinMain ends.
struct Hooks {
    ~Hooks() {
        TestSetHook("Sleep", {});
        TestSetHook("PeekMessageA", {});
    }
};

} // namespace

int RunProgram(std::function<void()> afterFrame, std::function<void()> onPoll) {
    int polls = 0;
    // Declared after polls so that it is destroyed first, even on a throw: the hooked lambdas
    // refer to polls.
    Hooks hooks;
    TestSetHook("Sleep", [&polls, afterFrame] {
        polls = 0;
        afterFrame();
    });
    TestSetHook("PeekMessageA", [&polls, onPoll] {
        if (++polls > POLLS_WITHOUT_FRAME) {
            throw std::runtime_error("the message loop runs no frame and does not end");
        }
        // The default onPoll is empty, and calling an empty std::function throws.
        if (onPoll) {
            onPoll();
        }
    });
    char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
}
