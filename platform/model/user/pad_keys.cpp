// The standard layout's buttons and the stick's eighths of a turn to the game's keys,
// and a pad reported as a holder: only the keys whose holding changed.
#include "user/pad_keys.h"

#include "user/windows_state.h"
#include "model/video.h"

#include <windows.h>

#include <cmath>

namespace {

enum : unsigned {
    UP = 1u << 0,
    DOWN = 1u << 1,
    LEFT = 1u << 2,
    RIGHT = 1u << 3,
    SPACE = 1u << 4,
    S_KEY = 1u << 5,
    ESCAPE = 1u << 6,
};

struct ButtonKey {
    int button;
    unsigned keys;
};

constexpr ButtonKey buttonKeys[] = {
    {PAD_BUTTON_A, SPACE},     {PAD_BUTTON_B, S_KEY},     {PAD_BUTTON_BACK, ESCAPE},
    {PAD_BUTTON_START, SPACE}, {PAD_BUTTON_UP, UP},       {PAD_BUTTON_DOWN, DOWN},
    {PAD_BUTTON_LEFT, LEFT},   {PAD_BUTTON_RIGHT, RIGHT},
};

// From the right, clockwise (y down) in eighths of a turn.
constexpr unsigned eighths[8] = {RIGHT, RIGHT | DOWN, DOWN, DOWN | LEFT,
                                 LEFT,  LEFT | UP,    UP,   UP | RIGHT};

// The arrows of the eighth of a turn nearest the direction (dx, dy).
unsigned DirectionKeys(double dx, double dy) {
    constexpr double pi = 3.14159265358979323846;
    const double turn = std::atan2(dy, dx) / (2 * pi); // -0.5 to 0.5
    const int eighth = static_cast<int>(std::floor(turn * 8 + 0.5));
    return eighths[(eighth % 8 + 8) % 8];
}

} // namespace

const int PAD_KEYS[PAD_KEY_COUNT] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE, 'S', VK_ESCAPE};

unsigned PadKeys(unsigned pressed, double x, double y) {
    unsigned keys = 0;
    for (const ButtonKey &button : buttonKeys) {
        if ((pressed >> button.button & 1) != 0) {
            keys |= button.keys;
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
    for (int i = 0; i < PAD_KEY_COUNT; ++i) {
        const bool hold = (keys >> i & 1) != 0;
        if (hold != HeldBy(holder, PAD_KEYS[i])) {
            KeyInput(holder, PAD_KEYS[i], hold);
        }
    }
}

} // namespace host
