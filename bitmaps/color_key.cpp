// Colour matching through the surface: the device context is never held while the
// surface is locked, and the lock reads only the bytes of the pixel at (0, 0).
#include "bitmaps/color_key.h"

// GDI stores the colour at (0, 0) in the surface's own format, the lock reads those raw bytes, and
// the old colour is then put back. DDApplyColorKey uses the result as both ends of the key range.
// The order matters: ReleaseDC has to come before Lock, and Unlock before the second GetDC.
DWORD DDFindColorValue(LPDIRECTDRAWSURFACE7 surface, COLORREF color) {
    DWORD value = CLR_INVALID;
    bool saved = false;
    COLORREF savedColor = CLR_INVALID;
    HDC dc = nullptr;
    if (color != CLR_INVALID && surface->GetDC(&dc) == DD_OK) {
        savedColor = GetPixel(dc, 0, 0);
        SetPixel(dc, 0, 0, color);
        surface->ReleaseDC(dc);
        saved = true;
    }

    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    HRESULT result;
    do {
        result = surface->Lock(nullptr, &desc, 0, nullptr);
    } while (result == DDERR_WASSTILLDRAWING);
    if (result == DD_OK) {
        DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
        // Rounds up to whole bytes: 15 bits give 22 / 8 = 2, 24 bits give 3.
        DWORD bytes = bits < 32 ? (bits + 7) / 8 : 4;
        const auto *pixel = static_cast<const BYTE *>(desc.lpSurface);
        value = 0;
        for (DWORD i = 0; i < bytes; ++i) {
            value |= static_cast<DWORD>(pixel[i]) << (8 * i);
        }
        // Drops padding bits, so 15 bits keep 0x7FFF; at 32 the shift would be undefined.
        if (bits < 32) {
            value &= (1u << bits) - 1;
        }
        surface->Unlock(nullptr);
    }

    if (saved && surface->GetDC(&dc) == DD_OK) {
        SetPixel(dc, 0, 0, savedColor);
        surface->ReleaseDC(dc);
    }
    return value;
}

HRESULT DDApplyColorKey(LPDIRECTDRAWSURFACE7 surface, COLORREF color) {
    DDCOLORKEY key{};
    key.dwColorSpaceLowValue = DDFindColorValue(surface, color);
    key.dwColorSpaceHighValue = key.dwColorSpaceLowValue;
    return surface->SetColorKey(DDCKEY_SRCBLT, &key);
}
