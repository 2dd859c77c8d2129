// Shared set-up of the platform tests: a fresh headless platform per test, a window
// whose procedure records what it receives, and a display brought up as the game
// brings it up (exclusive 640 x 480 x 8, primary with one back buffer, a palette).
#pragma once

#include "recording_window.h"
#include "host/testing.h"

#include <gtest/gtest.h>

#include <cstring>

class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The recording window (receivedMessages), kept as `window`.
    HWND MakeWindow();

    // Device, exclusive level, 640 x 480 x 8, primary surface with its back buffer,
    // and `palette` (entry i = (i, 255 - i, i / 2), all 256 shown) set on the primary.
    void BringUpDisplay();
    IDirectDrawSurface7 *MakeSurface(int width, int height, int bitCount = 8);

    HWND window = nullptr;
    IDirectDraw7 *directDraw = nullptr;
    IDirectDrawSurface7 *primary = nullptr;
    IDirectDrawSurface7 *back = nullptr;
    IDirectDrawPalette *palette = nullptr;
    PALETTEENTRY entries[256] = {};
};

// Fills a surface's pixels through Lock, pixel (x, y) = value(x, y) in as many low
// bytes as the surface's pixels have.
template <typename Value> void Paint(IDirectDrawSurface7 *surface, Value value) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(surface->Lock(nullptr, &desc, 0, nullptr), DD_OK);
    auto *bits = static_cast<BYTE *>(desc.lpSurface);
    const DWORD bytes = desc.ddpfPixelFormat.dwRGBBitCount / 8;
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        for (DWORD x = 0; x < desc.dwWidth; ++x) {
            const DWORD pixel = static_cast<DWORD>(value(x, y));
            std::memcpy(bits + y * desc.lPitch + x * bytes, &pixel, bytes);
        }
    }
    ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
}
