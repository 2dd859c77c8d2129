// DirectDraw set-up that the test suites of both builds share: the device, the
// exclusive 640 x 480 x 8 screen and a primary surface with its one back buffer, taken
// as the game takes them, and off-screen surfaces of 8 or 32 bits.
#pragma once

#include <windows.h>
#include <ddraw.h>

// A failed step fails the calling test; wrap the call in ASSERT_NO_FATAL_FAILURE.
void BringUpFlipChain(HWND window, LPDIRECTDRAW7 *device, LPDIRECTDRAWSURFACE7 *primary,
                      LPDIRECTDRAWSURFACE7 *back);

// A new off-screen plain surface: in the display's format (bitCount 8, as the bitmap
// loader makes one) or in 32-bit RGB (bitCount 32). A failure fails the calling test
// and gives null.
LPDIRECTDRAWSURFACE7 MakeSurface(LPDIRECTDRAW7 device, int width, int height, int bitCount = 8);
