// The headless video backend: memory only. Time is simulated (Sleep advances the
// tick and returns at once), a present keeps a copy of the frame and mixes a 60th of a
// second of sound, nothing ever arrives from outside, and texts are recorded for the
// tests.
#include "headless/headless_state.h"

#include "model/video.h"
#include "host/testing.h"

#include <cstdio>
#include <cstring>

namespace headless {

State state;

void Reset() {
    state.tick = 0;
    state.screenOpen = false;
    state.presents = 0;
    state.frameWidth = 0;
    state.frameHeight = 0;
    state.frame.clear();
    std::memset(state.framePalette, 0, sizeof state.framePalette);
    state.traceLines.clear();
    state.messageBoxes.clear();
    state.presented = nullptr;
    state.soundDevice = true;
    state.soundOpen = false;
    state.mix.clear();
    state.mixHash = MIX_HASH_START;
}

void PullSound(std::size_t frames) {
    if (!state.soundOpen) {
        return;
    }
    const std::size_t start = state.mix.size();
    state.mix.resize(start + frames * 2);
    host::MixSound(state.mix.data() + start, frames);
    for (std::size_t i = start; i < state.mix.size(); ++i) {
        const auto sample = static_cast<std::uint16_t>(state.mix[i]);
        state.mixHash = (state.mixHash ^ (sample & 0xFF)) * 0x100000001B3u;
        state.mixHash = (state.mixHash ^ (sample >> 8)) * 0x100000001B3u;
    }
}

} // namespace headless

namespace video {

using headless::state;

bool OpenScreen(HWND) {
    state.screenOpen = true;
    return true;
}

void CloseScreen() {
    state.screenOpen = false;
}

bool SetMode(int, int, int) {
    return state.screenOpen;
}

bool ScreenOwned() {
    return true;
}

bool OpenSound(std::uint32_t *rate) {
    state.soundOpen = state.soundDevice;
    *rate = TEST_SOUND_RATE;
    return state.soundOpen;
}

void CloseSound() {
    state.soundOpen = false;
}

// The frame buffer keeps its size from one present to the next: no allocation.
void Present(const std::uint8_t *indices, int pitch, int width, int height,
             const PALETTEENTRY *palette) {
    state.frame.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::memcpy(state.frame.data() + static_cast<std::size_t>(y) * width,
                    indices + static_cast<std::ptrdiff_t>(y) * pitch,
                    static_cast<std::size_t>(width));
    }
    std::memcpy(state.framePalette, palette, sizeof state.framePalette);
    state.frameWidth = width;
    state.frameHeight = height;
    ++state.presents;
    headless::PullSound(TEST_SOUND_RATE / 60);
    if (state.presented) {
        state.presented(state.frame.data(), width, height, state.framePalette);
    }
}

void PumpEvents() {}

bool WaitForEvents() {
    return false;
}

DWORD Ticks() {
    return state.tick;
}

void Sleep(DWORD milliseconds) {
    state.tick += milliseconds;
}

void ShowMessageBox(const char *text, const char *caption) {
    state.messageBoxes.push_back({text, caption});
    std::fprintf(stderr, "[message box] %s: %s\n", caption, text);
}

void DebugText(const char *text) {
    state.traceLines.emplace_back(text);
}

void ShowCursor(bool) {}

} // namespace video
