// Display lifecycle: bring-up at start, restoration after surface loss, teardown,
// and the fatal start-up report.
#pragma once

#include <windows.h>
#include <ddraw.h>

// Takes the screen for `window` in the game's display mode (display_mode.h) with one
// back buffer, sets the palette from BACKIMG and loads the four asset surfaces. Writes
// one trace line per step; the first failing step goes through ReportFatalError. 0
// when up.
int InitDisplay(HWND window);

// Releases every DirectDraw object and nulls its variable, so that a second call
// does nothing; does nothing when the display was never brought up. backBuffer is
// freed with the primary surface's chain and its variable is left as it is.
void ReleaseDisplay();

// Formats the message (bounded to 128 characters), releases the display, shows the
// message box captioned GAME_TITLE (game_title.h), destroys the window and returns
// `code`.
int ReportFatalError(HWND window, HRESULT code, const char *format, ...);

// Restores the primary surface, then restores and reloads each asset surface.
HRESULT RestoreSurfaces();

// Restores the primary surface with its back buffer. When another program has left
// the display in its own mode (DDERR_WRONGMODE), the game's mode is set again and
// the restore tried once more. 0, or the code of the call that failed.
HRESULT RestorePrimarySurface();
