// SDL events to the core's key state and window messages.
#include "sdl/sdl_events.h"

#include "sdl/sdl_keys.h"
#include "sdl/sdl_pads.h"
#include "sdl/sdl_screen.h"
#include "sdl/sdl_sound.h"
#include "sdl/screen_picture.h"
#include "model/video.h"

#include <SDL_events.h>

#include <initializer_list>

namespace {

// The longest a poll of a minimised window waits for input.
constexpr int MINIMISED_POLL_WAIT_MS = 4;
// F10, the backend's own key: a picture of the screen (a key the game does not read).
constexpr int PICTURE_KEY = VK_F1 + 9;

bool minimized = false;
bool screenOwned = true;
bool altSideDown[2]; // the left and right Alt keys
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

bool AltDown() {
    return altSideDown[0] || altSideDown[1];
}

bool &AltSide(int vk) {
    return altSideDown[vk == VK_RMENU ? 1 : 0];
}

// Alt, held back so far, goes to the game before the key that joins it.
void GiveAlt() {
    if (AltDown() && !altGiven) {
        altGiven = true;
        for (int side : {VK_LMENU, VK_RMENU}) {
            if (AltSide(side)) {
                host::KeyInput(host::KEYBOARD_HOLDER, side, true);
            }
        }
    }
}

void HandleAlt(int vk, bool down) {
    AltSide(vk) = down;
    if (altGiven) {
        host::KeyInput(host::KEYBOARD_HOLDER, vk, down);
    }
    if (down || AltDown()) {
        return;
    }
    if (!altGiven && !altUsed) { // Alt pressed and let go alone
        host::KeyInput(host::KEYBOARD_HOLDER, vk, true);
        host::KeyInput(host::KEYBOARD_HOLDER, vk, false);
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

// Every other key goes to the core as it comes, Shift and Ctrl by side, repeats as
// downs of a key already held.
void HandleKey(const SDL_KeyboardEvent &event) {
    const int vk = VirtualKeyFromSdl(event.keysym);
    if (vk == 0) {
        return;
    }
    const bool down = event.type == SDL_KEYDOWN;
    if (vk == PICTURE_KEY) {
        if (down && !event.repeat) {
            WriteScreenPicture();
        }
        return;
    }
    if (vk == VK_LMENU || vk == VK_RMENU) {
        HandleAlt(vk, down);
        return;
    }
    if (TakeAltEnter(vk, event)) {
        return;
    }
    if (down) {
        GiveAlt();
    }
    host::KeyInput(host::KEYBOARD_HOLDER, vk, down);
}

} // namespace

void SdlResetEvents() {
    minimized = false;
    screenOwned = true;
    altSideDown[0] = false;
    altSideDown[1] = false;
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
        case SDL_AUDIODEVICEADDED:
        case SDL_AUDIODEVICEREMOVED:
            SdlHandleSoundEvent(event.adevice);
            break;
        case SDL_QUIT: // an interrupt or termination signal
            host::RequestClose();
            break;
        default:
            SdlHandlePadEvent(event);
            break;
        }
    }
    SdlLookForLostSound();
}

bool SdlScreenOwned() {
    return screenOwned;
}
