// The standard layout's buttons (W3C Gamepad, "standard" mapping) and the stick's
// eighths of a turn to the game's keys.
#include "web/web_pad_keys.h"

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

// Standard layout: 0 A (bottom), 1 B (right), 8 Back, 9 Start, 12 to 15 the d-pad.
constexpr ButtonKey buttonKeys[] = {
    {0, SPACE}, {1, S_KEY}, {8, ESCAPE}, {9, SPACE}, {12, UP}, {13, DOWN}, {14, LEFT}, {15, RIGHT},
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
