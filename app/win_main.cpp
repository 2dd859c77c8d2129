// Process entry: the main window, the display bring-up, and the message loop that
// in each iteration either handles one waiting message or, while the application
// is active, runs one frame and sleeps 1 ms. The exit code is 0 on every path.
#include <windows.h>

#include "app/app_state.h"
#include "app/frame.h"
#include "app/main_window.h"
#include "display/lifecycle.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    HWND window = CreateMainWindow(instance, showCommand);
    if (window == nullptr) {
        return 0;
    }
    // A failed bring-up has already shown its box and destroyed the window.
    if (InitDisplay(window) != 0) {
        return 0;
    }

    frameTick = GetTickCount();
    fpsWindowStart = frameTick;

    MSG message;
    for (;;) {
        // Only looks: the loop never blocks while frames are running.
        if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (GetMessageA(&message, nullptr, 0, 0) == 0) {
                return static_cast<int>(message.wParam);
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        } else if (appActive != 0) {
            RunFrame();
            Sleep(1);
        }
    }
}
