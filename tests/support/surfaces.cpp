// The device, flip chain and off-screen surfaces of the tests.
#include "surfaces.h"

#include <gtest/gtest.h>

// Brings DirectDraw up in the order its calls depend on: device, exclusive access, display mode,
// then the primary surface and its back buffer. MakeSurface adds off-screen surfaces on such a
// device. An ASSERT that fails returns from BringUpFlipChain at once, so the outputs of later
// steps stay unwritten.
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
    // DirectDraw rejects a description whose dwSize is not set to the structure's size.
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    ASSERT_EQ((*device)->CreateSurface(&desc, primary, nullptr), DD_OK);
    // The back buffer was created along with the primary surface, so it is looked up here, not
    // created.
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    ASSERT_EQ((*primary)->GetAttachedSurface(&caps, back), DD_OK);
}

LPDIRECTDRAWSURFACE7 MakeSurface(LPDIRECTDRAW7 device, int width, int height, int bitCount) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    // Without a pixel format the surface takes the display's, which is what a bitCount other than
    // 32 gives.
    if (bitCount == 32) {
        desc.dwFlags |= DDSD_PIXELFORMAT;
        desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
        desc.ddpfPixelFormat.dwRGBBitCount = 32;
        desc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
        desc.ddpfPixelFormat.dwGBitMask = 0xFF00;
        desc.ddpfPixelFormat.dwBBitMask = 0xFF;
    }
    LPDIRECTDRAWSURFACE7 surface = nullptr;
    // EXPECT does not return, so after a failure the null set above is handed back.
    EXPECT_EQ(device->CreateSurface(&desc, &surface, nullptr), DD_OK);
    return surface;
}
