// Building the 256-entry display palette from the colour table of a named bitmap
// (a bitmap resource first, else a BMP file of that name), over a default colour cube.
#pragma once

#include <windows.h>
#include <ddraw.h>

// A new 8-bit palette owned by the caller, or null when CreatePalette fails. A null
// name, a missing bitmap or an unusable colour table leaves the default entries.
LPDIRECTDRAWPALETTE DDLoadPalette(LPDIRECTDRAW7 directDraw, LPCSTR name);
