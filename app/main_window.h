// The main window: its class "Brinto", a top-most window of the screen's size titled
// GAME_TITLE, and its window procedure (active flag, hidden cursor, Esc and
// F12 close, teardown on destruction).
#pragma once

#include <windows.h>

// Registers the class, creates the window, shows, paints and focuses it. Null when
// registration or creation fails.
HWND CreateMainWindow(HINSTANCE instance, int showCommand);

// WM_DESTROY releases the display and posts quit 0; WM_ACTIVATE sets appActive from
// the minimised flag; WM_SETCURSOR hides the cursor; WM_KEYDOWN of Esc or F12 posts
// WM_CLOSE. Everything else goes to DefWindowProcA.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
