// The standard layout's buttons (through the controls table) and the stick's eighths of
// a turn to the game's keys, and a pad reported as a holder: only the keys whose
// holding changed.
#include "user/pad_keys.h"

#include "user/windows_state.h"
#include "model/video.h"

#include <windows.h>

#include <cmath>

namespace {

constexpr int ARROWS[4] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};

// From the right, clockwise (y down) in eighths of a turn, as indices into ARROWS.
constexpr int eighths[8][2] = {{3, -1}, {3, 1}, {1, -1}, {1, 2}, {2, -1}, {2, 0}, {0, -1}, {0, 3}};

bool InTable(int vk) {
    const controls::Table &table = host::Controls();
    for (int i = 0; i < table.count; ++i) {
        if (table.controls[i].vk == vk) {
            return true;
        }
    }
    return false;
}

unsigned KeyBit(int vk) {
    for (int i = 0; i < PadKeyCount(); ++i) {
        if (PadKey(i) == vk) {
            return 1u << i;
        }
    }
    return 0;
}

// The arrows of the eighth of a turn nearest the direction (dx, dy).
unsigned DirectionKeys(double dx, double dy) {
    constexpr double pi = 3.14159265358979323846;
    const double turn = std::atan2(dy, dx) / (2 * pi); // -0.5 to 0.5
    const int eighth = static_cast<int>(std::floor(turn * 8 + 0.5));
    unsigned keys = 0;
    for (const int arrow : eighths[(eighth % 8 + 8) % 8]) {
        if (arrow >= 0) {
            keys |= KeyBit(ARROWS[arrow]);
        }
    }
    return keys;
}

} // namespace

int PadKeyCount() {
    int count = host::Controls().count;
    for (const int arrow : ARROWS) {
        count += InTable(arrow) ? 0 : 1;
    }
    return count;
}

int PadKey(int index) {
    const controls::Table &table = host::Controls();
    if (index < table.count) {
        return table.controls[index].vk;
    }
    int left = index - table.count;
    for (const int arrow : ARROWS) {
        if (!InTable(arrow) && left-- == 0) {
            return arrow;
        }
    }
    return 0;
}

unsigned PadKeys(unsigned pressed, double x, double y) {
    const controls::Table &table = host::Controls();
    unsigned keys = 0;
    for (int i = 0; i < table.count; ++i) {
        if ((pressed & table.controls[i].buttons) != 0) {
            keys |= 1u << i;
        }
    }
    if (std::hypot(x, y) > STICK_DEAD_ZONE) {
        keys |= DirectionKeys(x, y);
    }
    return keys;
}

namespace host {

void PadInput(int holder, unsigned pressed, double x, double y) {
    const unsigned keys = PadKeys(pressed, x, y);
    const int count = PadKeyCount();
    for (int i = 0; i < count; ++i) {
        const bool hold = (keys >> i & 1) != 0;
        const int vk = PadKey(i);
        if (hold != HeldBy(holder, vk)) {
            KeyInput(holder, vk, hold);
        }
    }
}

} // namespace host
