// A window for the tests whose procedure records every message it receives, hides
// the cursor over the window as the game does, and passes the rest to DefWindowProcA.
#pragma once

#include <windows.h>

#include <vector>

struct ReceivedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The window class MakeRecordingWindow registers.
inline constexpr const char *RECORDING_WINDOW_CLASS = "BrintoRecordingWindow";

// What the window of MakeRecordingWindow received, in order; the caller clears it.
extern std::vector<ReceivedMessage> receivedMessages;

// Registers the window class and creates the window with `title`, on a fresh
// platform; a failure fails the calling test (the window is then null).
HWND MakeRecordingWindow(const char *title = "test");
