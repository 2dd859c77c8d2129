// The DirectDraw objects the whole game shares. Only display/lifecycle creates and
// releases them. After a loss they are restored by lifecycle's RestoreSurfaces (all
// of them, with the bitmaps reloaded), by FlipScreen in display/blit (the primary
// surface alone) and by the bitmap copy (the surface it refills). Every other module
// only uses them while the display is up.
#pragma once

#include <windows.h>
#include <ddraw.h>

// Source colour key of the STRINGS, TITLE and CHARA surfaces, and the colour of
// every transparent pixel in those bitmaps (TRANSPARENT_INDEX of
// scenes/palette_indices.h).
constexpr COLORREF TRANSPARENT_COLOR = RGB(21, 141, 91);

extern LPDIRECTDRAW7 directDraw;
extern LPDIRECTDRAWSURFACE7 primarySurface;
extern LPDIRECTDRAWSURFACE7 backBuffer;
extern LPDIRECTDRAWSURFACE7 backImageSurface;
extern LPDIRECTDRAWSURFACE7 stringsSurface;
extern LPDIRECTDRAWSURFACE7 titleSurface;
extern LPDIRECTDRAWSURFACE7 charaSurface;
extern LPDIRECTDRAWPALETTE displayPalette;
