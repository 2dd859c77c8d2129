// The game brought up as WinMain brings it up, for tests and benchmarks that run
// frames without the message loop: the main window shown, the display up, and the
// first frame-counting window starting at the current tick.
#pragma once

#include <windows.h>

// The window; null when the window or the display could not be brought up (the
// game has then reported it as WinMain would see it).
HWND StartGameAsWinMain();
