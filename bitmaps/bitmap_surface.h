// Named bitmaps into DirectDraw surfaces through GDI: a new off-screen surface of
// the bitmap's size, a refill of an existing surface, and the stretch copy both use.
// A name is looked up as a bitmap resource of the executable first, then as a file.
#pragma once

#include <windows.h>
#include <ddraw.h>

// A new off-screen surface holding the bitmap `name` (width/height 0: the
// bitmap's own), owned by the caller; null when the bitmap or the surface is missing.
LPDIRECTDRAWSURFACE7 DDLoadBitmap(LPDIRECTDRAW7 directDraw, LPCSTR name, int width, int height);

// Copies the bitmap `name` again into `surface`, stretched to the surface's size.
// E_FAIL when the bitmap is missing, otherwise the copy's result.
HRESULT DDRefreshBitmap(LPDIRECTDRAWSURFACE7 surface, LPCSTR name);

// Restores `surface` and stretches the rectangle (x, y, width, height) of `bitmap`
// (width/height 0: the bitmap's own) onto the whole surface. E_FAIL for null
// arguments or without a memory device context; otherwise the first failure of the
// surface's GetSurfaceDesc and GetDC, else DD_OK, also when the stretch itself fails
// (its result is not looked at).
HRESULT DDCopyBitmap(LPDIRECTDRAWSURFACE7 surface, HBITMAP bitmap, int x, int y, int width,
                     int height);
