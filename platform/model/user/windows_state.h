// Windows of the host's USER, shared with the message queue: looking a window up by
// handle and sending it a message, which calls its procedure at once.
#pragma once

#include <windows.h>

namespace host {

bool IsLiveWindow(HWND window);
// Calls the window's procedure; 0 when there is no such window.
LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends WM_DESTROY, then forgets the window; false when there is no such window.
bool DestroyWindowNow(HWND window);
void ResetWindows();

// The posted-message queue (messages.cpp).
bool PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ResetMessages();

// Asynchronous key state (keys.cpp) and the cursor (cursor.cpp).
void ResetKeys();
bool HeldBy(int holder, int key); // the holder holds the key, as reported
void ResetCursor();
bool CursorHidden(); // SetCursor(NULL) was the latest SetCursor call

} // namespace host
