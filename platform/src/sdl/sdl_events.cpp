// SDL events to the core's key state and window messages.
#include "sdl/sdl_events.h"

#include "sdl/sdl_keys.h"
#include "sdl/sdl_screen.h"
#include "video.h"

#include <SDL_events.h>

namespace {

bool minimized = false;
bool screenOwned = true;
bool sideDown[256]; // the left and right Shift, Ctrl and Alt keys

void LoseScreen() {
    screenOwned = false;
    host::LoseAllSurfaces();
}

void HandleWindowEvent(const SDL_WindowEvent &event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!minimized) {
            minimized = true;
            LoseScreen();
            host::Activate(true);
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (minimized) {
            minimized = false;
            screenOwned = true;
            host::Activate(false);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (!minimized && screenOwned) {
            LoseScreen();
            SDL_MinimizeWindow(SdlWindow());
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!minimized) {
            screenOwned = true;
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        host::RequestClose();
        break;
    default:
        break;
    }
}

// A key held down repeats its key-down message, marked as already down (bit 30),
// and leaves the key state as it is.
void PostRepeat(int vk) {
    PostMessageA(host::MainWindow(), WM_KEYDOWN, static_cast<WPARAM>(vk), 1 | LPARAM{1} << 30);
}

// Shift, Ctrl and Alt are one key each to the program: down while either side is.
void HandleKey(const SDL_KeyboardEvent &event) {
    const int vk = VirtualKeyFromSdl(event.keysym);
    if (vk == 0) {
        return;
    }
    const bool down = event.type == SDL_KEYDOWN;
    const int generic = GenericVirtualKey(vk);
    if (generic != vk) {
        const bool wasDown = sideDown[vk] || sideDown[vk ^ 1]; // 0xA0 and 0xA1, and so on
        sideDown[vk] = down;
        const bool isDown = sideDown[vk] || sideDown[vk ^ 1];
        if (isDown != wasDown) {
            host::KeyEvent(generic, isDown);
        } else if (down) {
            PostRepeat(generic);
        }
        return;
    }
    if (down && event.repeat) {
        PostRepeat(vk);
    } else {
        host::KeyEvent(vk, down);
    }
}

} // namespace

void SdlResetEvents() {
    minimized = false;
    screenOwned = true;
    for (bool &side : sideDown) {
        side = false;
    }
}

void SdlPumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event.key);
            break;
        case SDL_MOUSEMOTION:
            host::CursorOverWindow();
            break;
        case SDL_QUIT: // an interrupt or termination signal
            host::RequestClose();
            break;
        default:
            break;
        }
    }
}

bool SdlScreenOwned() {
    return screenOwned;
}
