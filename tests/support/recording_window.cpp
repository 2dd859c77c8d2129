// The recording window of the tests.
#include "recording_window.h"

#include <gtest/gtest.h>

// Registers a window class whose procedure appends each message to one global list before handling
// it, and creates a window of that class. Messages sent during creation are recorded too, so a
// test interested in later ones clears the list first.
std::vector<ReceivedMessage> receivedMessages;

namespace {

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    receivedMessages.push_back({message, wParam, lParam});
    if (message == WM_SETCURSOR) {
        SetCursor(nullptr);
        // Returning 1 without calling DefWindowProcA keeps it from choosing a cursor itself.
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

HWND MakeRecordingWindow(const char *title) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = RECORDING_WINDOW_CLASS;
    EXPECT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, RECORDING_WINDOW_CLASS, title, WS_OVERLAPPEDWINDOW, 0, 0, 640,
                                  480, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(window, nullptr);
    return window;
}
