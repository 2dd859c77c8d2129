// The display the conformance tests run on, as the game sets it up: one top-most
// window, DirectDraw in exclusive full-screen mode at 640 x 480 x 8, the primary
// surface with one back buffer, and the palette built from BACKIMG in force. It is
// brought up once per test program and released when the program ends.
#pragma once

#include <windows.h>
#include <ddraw.h>

#include <vector>

struct DisplaySession {
    HWND window;
    LPDIRECTDRAW7 directDraw;
    LPDIRECTDRAWSURFACE7 primary;
    LPDIRECTDRAWSURFACE7 backBuffer;
    LPDIRECTDRAWPALETTE palette;
    // The wParam of each WM_ACTIVATE the window received inside ShowWindow.
    std::vector<WPARAM> activationsWhileShowing;
};

// The session, brought up on first use; a failed step fails the calling test.
const DisplaySession &Display();

// A new off-screen surface in the display's format, as the bitmap loader makes one.
LPDIRECTDRAWSURFACE7 MakeOffscreenSurface(int width, int height);
