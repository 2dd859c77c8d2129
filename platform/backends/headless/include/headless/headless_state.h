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
};

extern State state;

void Reset();

} // namespace headless
