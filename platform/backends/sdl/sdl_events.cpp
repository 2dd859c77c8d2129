// SDL events to the core's key state and window messages.
#include "sdl/sdl_events.h"

#include "sdl/sdl_keys.h"
#include "sdl/sdl_screen.h"
#include "model/video.h"

#include <SDL_events.h>

namespace {

// The longest a poll of a minimised window waits for input.
constexpr int MINIMISED_POLL_WAIT_MS = 4;

bool minimized = false;
bool screenOwned = true;
bool sideDown[256]; // the left and right Shift, Ctrl and Alt keys
// Alt goes to the game only once another key than Enter joins it, or when it is let go
// alone; an Alt that took part in Alt+Enter never does.
bool altGiven = false;
bool altUsed = false;
bool enterTaken = false; // Enter went down with Alt: its repeats and release are ours

void LoseScreen() {
    screenOwned = false;
    host::LoseAllSurfaces();
}

// Another program took the focus from the full screen: it takes the display mode too,
// which stays its own until the game sets the game's mode again.
void GiveScreenAway() {
    screenOwned = false;
    host::TakeScreen();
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
        if (!minimized && screenOwned && SdlFullScreen()) {
            GiveScreenAway();
            SDL_MinimizeWindow(SdlWindow());
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!minimized) {
            screenOwned = true;
        }
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        SdlRepaint();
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

bool AltDown() {
    return sideDown[VK_LMENU] || sideDown[VK_RMENU];
}

// Alt, held back so far, goes to the game before the key that joins it.
void GiveAlt() {
    if (AltDown() && !altGiven) {
        altGiven = true;
        host::KeyEvent(VK_MENU, true);
    }
}

void HandleAlt(int vk, bool down) {
    const bool wasDown = AltDown();
    sideDown[vk] = down;
    if (down) {
        if (wasDown && altGiven) {
            PostRepeat(VK_MENU);
        }
        return;
    }
    if (AltDown()) {
        return;
    }
    if (!altGiven && !altUsed) {
        host::KeyEvent(VK_MENU, true); // Alt pressed and let go alone
    }
    if (altGiven || !altUsed) {
        host::KeyEvent(VK_MENU, false);
    }
    altGiven = false;
    altUsed = false;
}

// Enter with Alt held switches the screen and stays the backend's, as does Alt.
bool TakeAltEnter(int vk, const SDL_KeyboardEvent &event) {
    if (vk != VK_RETURN) {
        return false;
    }
    if (event.type == SDL_KEYDOWN && AltDown() && !enterTaken) {
        enterTaken = true;
        altUsed = true;
        SdlToggleFullScreen();
        return true;
    }
    if (enterTaken) {
        enterTaken = event.type == SDL_KEYDOWN; // a repeat keeps it, the release ends it
        return true;
    }
    return false;
}

// Shift, Ctrl and Alt are one key each to the program: down while either side is.
void HandleKey(const SDL_KeyboardEvent &event) {
    const int vk = VirtualKeyFromSdl(event.keysym);
    if (vk == 0) {
        return;
    }
    const bool down = event.type == SDL_KEYDOWN;
    const int generic = GenericVirtualKey(vk);
    if (generic == VK_MENU) {
        HandleAlt(vk, down);
        return;
    }
    if (TakeAltEnter(vk, event)) {
        return;
    }
    if (down) {
        GiveAlt();
    }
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
    altGiven = false;
    altUsed = false;
    enterTaken = false;
}

void SdlPumpEvents() {
    if (minimized && !host::MessageWaiting()) {
        SDL_WaitEventTimeout(nullptr, MINIMISED_POLL_WAIT_MS);
    }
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
