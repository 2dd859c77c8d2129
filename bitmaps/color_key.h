// Turning a colour into a surface's own pixel value (GDI writes it, the lock reads
// it back) and setting that value as the surface's source colour key.
#pragma once

#include <windows.h>
#include <ddraw.h>

// The pixel value GDI stores for `color` at (0, 0), the pixel then put back; with
// CLR_INVALID the current top-left pixel. CLR_INVALID when the lock fails.
DWORD DDFindColorValue(LPDIRECTDRAWSURFACE7 surface, COLORREF color);

// Sets the source-blit key of `surface` to the pixel value of `color` (low = high).
HRESULT DDApplyColorKey(LPDIRECTDRAWSURFACE7 surface, COLORREF color);
