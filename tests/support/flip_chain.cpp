// The device and flip chain set-up that the platform, display and backend tests share.
#include "flip_chain.h"

#include <gtest/gtest.h>

// Creates a DirectDraw device, takes the screen exclusively at 640x480 in 8 bits, then makes a
// primary surface with one back buffer and fetches that buffer from it. Each step needs the one
// before. A failed ASSERT_EQ returns from this function only, so callers must check for a fatal
// failure before using the pointers.
void BringUpFlipChain(HWND window, LPDIRECTDRAW7 *device, LPDIRECTDRAWSURFACE7 *primary,
                      LPDIRECTDRAWSURFACE7 *back) {
    ASSERT_EQ(
        DirectDrawCreateEx(nullptr, reinterpret_cast<void **>(device), IID_IDirectDraw7, nullptr),
        DD_OK);
    ASSERT_EQ((*device)->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT |
                                                         DDSCL_EXCLUSIVE),
              DD_OK);
    ASSERT_EQ((*device)->SetDisplayMode(640, 480, 8, 0, 0), DD_OK);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    ASSERT_EQ((*device)->CreateSurface(&desc, primary, nullptr), DD_OK);
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    ASSERT_EQ((*primary)->GetAttachedSurface(&caps, back), DD_OK);
}
