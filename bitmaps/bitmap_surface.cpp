// Loading named bitmaps into surfaces: every pixel goes through GDI, which converts
// the bitmap's colours into the surface's format.
#include "bitmaps/bitmap_surface.h"

#include "bitmaps/bitmap_file.h"

namespace {

// The bitmap as a DIB section: the executable's resource, else the file of that name,
// unless that file does not hold what its headers claim (it then counts as absent).
HBITMAP FindBitmap(LPCSTR name, int width, int height) {
    auto bitmap = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP,
                                                  width, height, LR_CREATEDIBSECTION));
    if (bitmap == nullptr && !BitmapFileIsBroken(name)) {
        bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, name, IMAGE_BITMAP, width, height,
                                                 LR_CREATEDIBSECTION | LR_LOADFROMFILE));
    }
    return bitmap;
}

} // namespace

LPDIRECTDRAWSURFACE7 DDLoadBitmap(LPDIRECTDRAW7 directDraw, LPCSTR name, int width, int height) {
    HBITMAP bitmap = FindBitmap(name, width, height);
    if (bitmap == nullptr) {
        return nullptr;
    }
    BITMAP measures{};
    GetObjectA(bitmap, sizeof measures, &measures);

    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = static_cast<DWORD>(measures.bmWidth);
    desc.dwHeight = static_cast<DWORD>(measures.bmHeight);
    LPDIRECTDRAWSURFACE7 surface = nullptr;
    if (directDraw->CreateSurface(&desc, &surface, nullptr) != DD_OK) {
        DeleteObject(bitmap);
        return nullptr;
    }
    DDCopyBitmap(surface, bitmap, 0, 0, 0, 0);
    DeleteObject(bitmap);
    return surface;
}

HRESULT DDRefreshBitmap(LPDIRECTDRAWSURFACE7 surface, LPCSTR name) {
    HBITMAP bitmap = FindBitmap(name, 0, 0);
    if (bitmap == nullptr) {
        OutputDebugStringA("handle is null\n");
        return E_FAIL;
    }
    HRESULT result = DDCopyBitmap(surface, bitmap, 0, 0, 0, 0);
    if (result != DD_OK) {
        OutputDebugStringA("ddcopybitmap failed\n");
    }
    DeleteObject(bitmap);
    return result;
}

HRESULT DDCopyBitmap(LPDIRECTDRAWSURFACE7 surface, HBITMAP bitmap, int x, int y, int width,
                     int height) {
    if (bitmap == nullptr || surface == nullptr) {
        return E_FAIL;
    }
    surface->Restore();
    // Without a memory context nothing can be copied, so success is not reported.
    HDC source = CreateCompatibleDC(nullptr);
    if (source == nullptr) {
        OutputDebugStringA("createcompatible dc failed\n");
        return E_FAIL;
    }
    SelectObject(source, bitmap);

    BITMAP measures{};
    GetObjectA(bitmap, sizeof measures, &measures);
    if (width == 0) {
        width = measures.bmWidth;
    }
    if (height == 0) {
        height = measures.bmHeight;
    }

    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
    // Without the surface's size there is no destination to stretch onto: the copy
    // is skipped and the failure returned rather than guessing a size.
    HRESULT result = surface->GetSurfaceDesc(&desc);
    if (result == DD_OK) {
        HDC destination = nullptr;
        result = surface->GetDC(&destination);
        if (result == DD_OK) {
            StretchBlt(destination, 0, 0, static_cast<int>(desc.dwWidth),
                       static_cast<int>(desc.dwHeight), source, x, y, width, height, SRCCOPY);
            surface->ReleaseDC(destination);
        }
    }
    DeleteDC(source);
    return result;
}
