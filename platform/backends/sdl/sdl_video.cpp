// The SDL backend behind the core's video seam: a real full-screen window, real time,
// real message boxes, SDL's audio device, and the screen options of the program's command line.
#include "model/video.h"

#include "sdl/sdl_events.h"
#include "sdl/sdl_message_box.h"
#include "sdl/sdl_pads.h"
#include "sdl/sdl_screen.h"
#include "sdl/sdl_sound.h"

#include <SDL_events.h>

#include <chrono>
#include <thread>

namespace video {

bool OpenScreen(HWND window) {
    if (SdlScreenStarted()) {
        return true;
    }
    SdlResetEvents();
    if (!SdlOpenScreen(host::WindowTitle(window))) {
        return false;
    }
    SdlOpenPads();
    return true;
}

void CloseScreen() {
    SdlClosePads();
    SdlCloseScreen();
}

// Full-screen desktop shows any size scaled to fit; the pictures are 8-bit. The window
// opens at the first mode, the size of its picture.
bool SetMode(int width, int height, int bitsPerPixel) {
    return SdlScreenStarted() && width > 0 && height > 0 && bitsPerPixel == 8 &&
           SdlSetMode(width, height);
}

bool OpenSound(std::uint32_t *rate) {
    return SdlOpenSound(rate);
}

void CloseSound() {
    SdlCloseSound();
}

bool ScreenOwned() {
    return SdlScreenOwned();
}

void Present(const std::uint8_t *indices, int pitch, int width, int height,
             const PALETTEENTRY *palette) {
    SdlPresent(indices, pitch, width, height, palette);
}

void PumpEvents() {
    if (SdlWindow() != nullptr) {
        SdlPumpEvents();
    }
}

bool WaitForEvents() {
    return SdlWindow() != nullptr && SDL_WaitEvent(nullptr) == 1;
}

// Milliseconds of the monotonic clock, which counts from the system's start.
DWORD Ticks() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Sleep(DWORD milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void ShowMessageBox(const char *text, const char *caption) {
    SdlMessageBox(text, caption);
}

// The core has already written the text to standard error.
void DebugText(const char *) {}

void ShowCursor(bool shown) {
    SdlShowCursor(shown);
}

void UseScreenOptions(const ScreenOptions &options) {
    SdlUseOptions(options);
}

} // namespace video
