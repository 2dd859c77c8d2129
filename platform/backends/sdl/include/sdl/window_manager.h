// Whether anyone manages the windows of the X11 screen a window is on. On a bare X
// server (Xvfb with no window manager, a kiosk) nobody answers a full-screen
// request: SDL waits a tenth of a second for the answer, and a window that covers
// the screen at its corner is already what full screen shows there.
#pragma once

#include <SDL_video.h>

// True only for a window on X11 whose screen has no window manager (none owns the
// screen's WM_Sn selection and the root window names no supporting window).
bool OnBareX11Screen(SDL_Window *window);
