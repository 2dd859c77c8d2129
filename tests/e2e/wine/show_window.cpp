// Acts on the game's window from outside, as the taskbar or another program would:
//   show_window.exe minimize|restore
//   show_window.exe cover MILLISECONDS
// minimize and restore: exit code 0 when the window of class "Brinto" was found and
// shown as asked. cover: another program's window takes the focus for that long and
// goes away again; exit code 0 when it had the focus.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

int Cover(DWORD milliseconds) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = "BrintoCover";
    if (RegisterClassA(&windowClass) == 0) {
        return 1;
    }
    HWND cover = CreateWindowExA(WS_EX_TOPMOST, "BrintoCover", "Another program", WS_POPUP, 100,
                                 100, 200, 150, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (cover == nullptr) {
        return 1;
    }
    ShowWindow(cover, SW_SHOWNORMAL);
    SetForegroundWindow(cover);
    bool focused = false;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&message);
        }
        focused = focused || GetForegroundWindow() == cover;
        Sleep(10);
    }
    DestroyWindow(cover);
    return focused ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "cover") == 0) {
        return Cover(static_cast<DWORD>(std::atoi(argv[2])));
    }
    if (argc != 2) {
        return 2;
    }
    HWND window = FindWindowA("Brinto", nullptr);
    if (window == nullptr) {
        return 1;
    }
    if (std::strcmp(argv[1], "minimize") == 0) {
        ShowWindow(window, SW_MINIMIZE);
        return IsIconic(window) ? 0 : 1;
    }
    if (std::strcmp(argv[1], "restore") == 0) {
        ShowWindow(window, SW_RESTORE);
        SetForegroundWindow(window);
        return IsIconic(window) ? 1 : 0;
    }
    return 2;
}
