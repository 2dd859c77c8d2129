// Runs the whole program, WinMain, on the headless platform until it returns, with
// the test's own work between frames: the reliability tests' one driver.
#pragma once

#include <functional>

// `afterFrame` runs in the 1 ms sleep after each frame, `onPoll` at each look at the
// message queue (before its answer). A loop that looks 100,000 times without running
// a frame throws, so a program that never ends fails its test instead of hanging it.
// The hooks are removed again before this returns WinMain's exit code.
int RunProgram(std::function<void()> afterFrame, std::function<void()> onPoll = {});
