// WinMain's steps before its message loop.
#include "game_start.h"

#include "app/app_state.h"
#include "app/main_window.h"
#include "display/lifecycle.h"

// Creates the window, then the display on it, then starts frame timing; null comes back as soon as
// window or display fails.
HWND StartGameAsWinMain() {
    HWND window = CreateMainWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
    if (window == nullptr || InitDisplay(window) != 0) {
        return nullptr;
    }
    frameTick = GetTickCount();
    fpsWindowStart = frameTick;
    return window;
}
