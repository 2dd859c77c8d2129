// Test set-up shared by the host suites: the device, the exclusive 640 x 480 x 8
// screen and a primary surface with its one back buffer, taken as the game takes them.
#pragma once

#include <windows.h>
#include <ddraw.h>

// A failed step fails the calling test; wrap the call in ASSERT_NO_FATAL_FAILURE.
void BringUpFlipChain(HWND window, LPDIRECTDRAW7 *device, LPDIRECTDRAWSURFACE7 *primary,
                      LPDIRECTDRAWSURFACE7 *back);
