// The headless backend's part of the test control: its clock, input and window events
// given to the core as a backend gives them, and read-back of what it was shown and
// told. The model's part is platform/model/testing.cpp.
#include "host/testing.h"

#include "headless/headless_state.h"
#include "model/video.h"

#include <utility>

void TestResetBackend() {
    headless::Reset();
}

void TestSetTick(DWORD tick) {
    headless::state.tick = tick;
}

void TestAdvanceTick(DWORD ms) {
    headless::state.tick += ms;
}

void TestKeyDown(int vk) {
    host::KeyInput(host::KEYBOARD_HOLDER, vk, true);
}

void TestKeyUp(int vk) {
    host::KeyInput(host::KEYBOARD_HOLDER, vk, false);
}

// A real tap posts both messages; afterwards only the pressed-since bit is left.
void TestKeyTap(int vk) {
    TestKeyDown(vk);
    TestKeyUp(vk);
}

void TestPad(unsigned pressed, double x, double y) {
    host::PadInput(1, pressed, x, y);
}

void TestActivate(bool minimized) {
    host::Activate(minimized);
}

void TestClose() {
    host::RequestClose();
}

HWND TestWindow() {
    return host::MainWindow();
}

void TestLoseAllSurfaces() {
    host::LoseAllSurfaces();
}

void TestTakeScreen() {
    host::TakeScreen();
}

void TestSetSoundDevice(bool present) {
    headless::state.soundDevice = present;
}

void TestLoseSound() {
    headless::state.soundDevice = false;
    host::LoseSound();
}

void TestSoundBack() {
    headless::state.soundDevice = true;
    host::SoundBack();
}

void TestPullSound(std::size_t frames) {
    headless::PullSound(frames);
}

const std::vector<std::int16_t> &TestSoundMix() {
    return headless::state.mix;
}

void TestClearSoundMix() {
    headless::state.mix.clear();
}

std::uint64_t TestSoundMixHash() {
    return headless::state.mixHash;
}

void TestSetPresentHook(TestPresentHook hook) {
    headless::state.presented = std::move(hook);
}

const std::vector<std::string> &TestTraceLines() {
    return headless::state.traceLines;
}

const std::vector<TestMessageBox> &TestMessageBoxes() {
    // Kept in the backend's own form; converted on each read (tests only).
    static std::vector<TestMessageBox> boxes;
    boxes.clear();
    for (const headless::MessageBoxRecord &box : headless::state.messageBoxes) {
        boxes.push_back({box.text, box.caption});
    }
    return boxes;
}

TestFrame TestPresentedFrame() {
    const headless::State &state = headless::state;
    TestFrame frame;
    frame.presents = state.presents;
    // The backend keeps the frame's rows packed, as TestPixels holds them.
    frame.indices = {state.frameWidth, state.frameHeight, 1, state.frame};
    frame.palette.assign(state.framePalette, state.framePalette + 256);
    return frame;
}
