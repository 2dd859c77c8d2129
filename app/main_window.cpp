// The main window's class, creation and window procedure.
#include "app/main_window.h"

#include "app/app_state.h"
#include "display/display_mode.h"
#include "display/game_title.h"
#include "display/lifecycle.h"

namespace {

constexpr const char *WINDOW_CLASS_NAME = "Brinto";

} // namespace

HWND CreateMainWindow(HINSTANCE instance, int showCommand) {
    WNDCLASSA windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = WINDOW_CLASS_NAME;
    if (RegisterClassA(&windowClass) == 0) {
        return nullptr;
    }

    HWND window =
        CreateWindowExA(WS_EX_TOPMOST, WINDOW_CLASS_NAME, GAME_TITLE, WS_OVERLAPPEDWINDOW, 0, 0,
                        SCREEN_WIDTH, SCREEN_HEIGHT, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return nullptr;
    }
    // Showing the window activates it, and that WM_ACTIVATE sets appActive.
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    SetFocus(window);
    return window;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        ReleaseDisplay();
        PostQuitMessage(0);
        return 0;
    case WM_ACTIVATE:
        // The high word is the minimised flag; the kind of activation does not matter.
        appActive = HIWORD(wParam) == 0 ? 1 : 0;
        return 0;
    case WM_SETCURSOR:
        SetCursor(nullptr);
        return 1;
    case WM_KEYDOWN:
        // Other keys are read by polling in the scenes; here they do nothing.
        if (wParam == VK_ESCAPE || wParam == VK_F12) {
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
        return 0;
    default:
        // WM_CLOSE among them: the default handling destroys the window.
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
