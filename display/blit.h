// Placing pictures on the back buffer and presenting it, with the busy retry and
// the recovery from lost surfaces.
#pragma once

#include <windows.h>
#include <ddraw.h>

// BltFast of `sourceRect` of `source` to (x, y) of `destination`, repeated while
// busy; a lost surface runs RestoreSurfaces and returns its result without
// repeating the blit. `flags` is DDBLTFAST_NOCOLORKEY or DDBLTFAST_SRCCOLORKEY.
HRESULT BlitWithRecovery(LPDIRECTDRAWSURFACE7 destination, DWORD x, DWORD y,
                         LPDIRECTDRAWSURFACE7 source, RECT *sourceRect, DWORD flags);

// Flips the primary surface, repeated while busy; a lost surface restores the
// primary surface alone. Reports nothing.
void FlipScreen();
