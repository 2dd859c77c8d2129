// What the headless video backend keeps instead of a screen: the simulated tick,
// the last presented frame (and who to tell of each), and the debugger texts and
// message boxes it was given.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace headless {

constexpr std::uint64_t MIX_HASH_START = 0xCBF29CE484222325u;

struct MessageBoxRecord {
    std::string text;
    std::string caption;
};

struct State {
    DWORD tick = 0;
    bool screenOpen = false;
    int presents = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    std::vector<std::uint8_t> frame; // frameWidth x frameHeight indices, rows packed
    PALETTEENTRY framePalette[256] = {};
    std::vector<std::string> traceLines;
    std::vector<MessageBoxRecord> messageBoxes;
    std::function<void(const std::uint8_t *, int, int, const PALETTEENTRY *)> presented;
    // The sound device: whether one is there to open, whether it is open, what it mixed.
    bool soundDevice = true;
    bool soundOpen = false;
    std::vector<std::int16_t> mix;
    std::uint64_t mixHash = MIX_HASH_START;
};

// Pulls `frames` frames of the core's mix while the device is open, kept and hashed.
void PullSound(std::size_t frames);

extern State state;

void Reset();

} // namespace headless
