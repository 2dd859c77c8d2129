// Game pads to the core: per pad its buttons in the standard layout's numbering (the
// triggers, which SDL gives as axes, as buttons past a threshold) and its left stick,
// reported after every change; the core decides the keys they hold.
#include "sdl/sdl_pads.h"

#include "model/video.h"

#include <SDL.h>

namespace {

struct Pad {
    SDL_GameController *controller = nullptr;
    SDL_JoystickID id = -1;
    unsigned pressed = 0; // bit n for the standard layout's button n
    double stickX = 0;
    double stickY = 0;
};

// One pad per holder after the keyboard.
constexpr int PADS = host::KEY_HOLDERS - 1;
Pad pads[PADS];
bool open = false;

int HolderOf(const Pad &pad) {
    return static_cast<int>(&pad - pads) + 1;
}

// SDL's buttons by the standard layout's numbers (-1: none there).
int StandardButton(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return 0;
    case SDL_CONTROLLER_BUTTON_B:
        return 1;
    case SDL_CONTROLLER_BUTTON_X:
        return 2;
    case SDL_CONTROLLER_BUTTON_Y:
        return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return 5;
    case SDL_CONTROLLER_BUTTON_BACK:
        return 8;
    case SDL_CONTROLLER_BUTTON_START:
        return 9;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return 10;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return 11;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return 12;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return 13;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return 14;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return 15;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return 16;
    default:
        return -1;
    }
}

// SDL's triggers by the standard layout's numbers (-1: not a trigger).
int StandardTrigger(int axis) {
    switch (axis) {
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return 6;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return 7;
    default:
        return -1;
    }
}

// An axis's value, -32768 to 32767, as -1 to 1.
double AxisValue(Sint16 value) {
    return value < 0 ? value / 32768.0 : value / 32767.0;
}

void SetButton(Pad &pad, int button, bool down) {
    const unsigned bit = 1u << button;
    pad.pressed = down ? pad.pressed | bit : pad.pressed & ~bit;
}

// A trigger pressed from TRIGGER_PRESS of its travel holds its button until it falls
// below TRIGGER_RELEASE; between the two it stays as it was.
void MoveTrigger(Pad &pad, int button, double travel) {
    if (travel >= TRIGGER_PRESS) {
        SetButton(pad, button, true);
    } else if (travel < TRIGGER_RELEASE) {
        SetButton(pad, button, false);
    }
}

void Report(const Pad &pad) {
    host::PadInput(HolderOf(pad), pad.pressed, pad.stickX, pad.stickY);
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
    host::ReleaseKeys(HolderOf(pad));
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
            const int button = StandardButton(event.cbutton.button);
            if (button >= 0) {
                SetButton(*pad, button, event.type == SDL_CONTROLLERBUTTONDOWN);
                Report(*pad);
            }
        }
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (Pad *pad = Find(event.caxis.which)) {
            const double value = AxisValue(event.caxis.value);
            const int trigger = StandardTrigger(event.caxis.axis);
            if (trigger >= 0) {
                MoveTrigger(*pad, trigger, value);
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                pad->stickX = value;
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                pad->stickY = value;
            }
            Report(*pad);
        }
        return true;
    default:
        return false;
    }
}
