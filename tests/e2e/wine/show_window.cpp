// Minimises or restores the game's window from outside, as the taskbar would:
//   show_window.exe minimize|restore
// Exit code 0 when the window of class "Brinto" was found and shown as asked.
#include <windows.h>

#include <cstring>

int main(int argc, char **argv) {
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
