// Game pads to the core's keys: per pad the keys its buttons and stick want held, and
// a key reported to the core only when that changes, so that the d-pad and the stick
// (or A and Start) holding the same key let go of it only when neither holds it.
#include "sdl/sdl_pads.h"

#include "model/video.h"

#include <SDL.h>

namespace {

// The keys a pad can hold, and the bit each has in a pad's wanted set.
constexpr int PAD_KEYS[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE, 'S', VK_ESCAPE};
constexpr int KEY_COUNT = sizeof PAD_KEYS / sizeof PAD_KEYS[0];
constexpr unsigned Bit(int keyIndex) {
    return 1u << keyIndex;
}
constexpr unsigned UP = Bit(0), DOWN = Bit(1), LEFT = Bit(2), RIGHT = Bit(3), SPACE = Bit(4),
                   S_KEY = Bit(5), ESCAPE = Bit(6);

struct Pad {
    SDL_GameController *controller = nullptr;
    SDL_JoystickID id = -1;
    bool pressed[SDL_CONTROLLER_BUTTON_MAX] = {};
    int stickX = 0;
    int stickY = 0;
    unsigned held = 0; // the keys reported to the core as held
};

// One pad per holder after the keyboard.
constexpr int PADS = host::KEY_HOLDERS - 1;
Pad pads[PADS];
bool open = false;

int HolderOf(const Pad &pad) {
    return static_cast<int>(&pad - pads) + 1;
}

unsigned ButtonKey(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return RIGHT;
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START:
        return SPACE;
    case SDL_CONTROLLER_BUTTON_B:
        return S_KEY;
    case SDL_CONTROLLER_BUTTON_BACK:
        return ESCAPE;
    default:
        return 0;
    }
}

unsigned StickKeys(const Pad &pad) {
    unsigned keys = 0;
    if (pad.stickX < -PAD_DEAD_ZONE) {
        keys |= LEFT;
    } else if (pad.stickX > PAD_DEAD_ZONE) {
        keys |= RIGHT;
    }
    if (pad.stickY < -PAD_DEAD_ZONE) {
        keys |= UP;
    } else if (pad.stickY > PAD_DEAD_ZONE) {
        keys |= DOWN;
    }
    return keys;
}

// The keys the pad's buttons and stick hold now: A and Start both hold Space, the
// d-pad and the stick the arrows.
unsigned WantedKeys(const Pad &pad) {
    unsigned keys = StickKeys(pad);
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        if (pad.pressed[button]) {
            keys |= ButtonKey(button);
        }
    }
    return keys;
}

// Reports to the core each key whose holding by the pad changed.
void Report(Pad &pad, unsigned wanted) {
    for (int i = 0; i < KEY_COUNT; ++i) {
        const bool want = (wanted & Bit(i)) != 0;
        if (want != ((pad.held & Bit(i)) != 0)) {
            host::KeyInput(HolderOf(pad), PAD_KEYS[i], want);
        }
    }
    pad.held = wanted;
}

void Update(Pad &pad) {
    Report(pad, WantedKeys(pad));
}

Pad *Find(SDL_JoystickID id) {
    for (Pad &pad : pads) {
        if (pad.controller != nullptr && pad.id == id) {
            return &pad;
        }
    }
    return nullptr;
}

void Add(int deviceIndex) {
    SDL_GameController *controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (Find(id) != nullptr) {
        SDL_GameControllerClose(controller); // already taken up: drop the extra reference
        return;
    }
    for (Pad &pad : pads) {
        if (pad.controller == nullptr) {
            pad = Pad{controller, id};
            return;
        }
    }
    SDL_GameControllerClose(controller); // more pads than holders: this one is not heard
}

void Remove(Pad &pad) {
    Report(pad, 0);
    SDL_GameControllerClose(pad.controller);
    pad = Pad{};
}

} // namespace

void SdlOpenPads() {
    if (!open && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        open = true;
        // Pads already plugged in arrive as added events, like those plugged in later.
    }
}

void SdlClosePads() {
    if (!open) {
        return;
    }
    for (Pad &pad : pads) {
        if (pad.controller != nullptr) {
            Remove(pad);
        }
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    open = false;
}

bool SdlHandlePadEvent(const SDL_Event &event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (open) {
            Add(event.cdevice.which);
        }
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (Pad *pad = Find(event.cdevice.which)) {
            Remove(*pad);
        }
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (Pad *pad = Find(event.cbutton.which)) {
            if (event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
                pad->pressed[event.cbutton.button] = event.type == SDL_CONTROLLERBUTTONDOWN;
                Update(*pad);
            }
        }
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (Pad *pad = Find(event.caxis.which)) {
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                pad->stickX = event.caxis.value;
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                pad->stickY = event.caxis.value;
            }
            Update(*pad);
        }
        return true;
    default:
        return false;
    }
}
