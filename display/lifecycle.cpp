// Display lifecycle: the eleven start-up steps with their trace lines, restoration
// after surface loss (with the game's display mode set again where another program
// left its own), teardown in a fixed order, and the fatal start-up report.
#include "display/lifecycle.h"

#include "bitmaps/bitmap_surface.h"
#include "bitmaps/color_key.h"
#include "bitmaps/palette.h"
#include "display/display_mode.h"
#include "display/display_objects.h"
#include "display/game_title.h"

#include <cstdarg>
#include <cstdio>

namespace {

// The four asset surfaces, in the one order that loading, restoring and
// releasing all follow.
struct AssetSurface {
    LPDIRECTDRAWSURFACE7 *surface;
    const char *name;
    const char *loadedTrace;
    const char *failureText;
    bool keyed;
};

constexpr AssetSurface ASSET_SURFACES[] = {
    {&backImageSurface, "BACKIMG", "DDLoadBitmap BackImage OK\n", "DDLoadBitmap BackImage FAILED",
     false},
    {&stringsSurface, "STRINGS", "DDLoadBitmap Strings OK\n", "DDLoadBitmap Strings FAILED", true},
    {&titleSurface, "TITLE", "DDLoadBitmap Title OK\n", "DDLoadBitmap Title FAILED", true},
    {&charaSurface, "CHARA", "DDLoadBitmap Chara OK\n", "DDLoadBitmap Chara FAILED", true},
};

// The game's display mode, at the default refresh rate.
HRESULT SetGameDisplayMode() {
    return directDraw->SetDisplayMode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS, 0, 0);
}

template <typename Interface> void ReleaseAndClear(Interface *&object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

} // namespace

int InitDisplay(HWND window) {
    HRESULT result = DirectDrawCreateEx(nullptr, reinterpret_cast<void **>(&directDraw),
                                        IID_IDirectDraw7, nullptr);
    if (result != DD_OK) {
        return ReportFatalError(window, result, "DirectDrawCreateEx FAILED");
    }
    OutputDebugStringA("DirectDrawCreateEx OK\n");

    result = directDraw->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT |
                                                         DDSCL_EXCLUSIVE);
    if (result != DD_OK) {
        return ReportFatalError(window, result, "SetCooperativeLevel FAILED");
    }
    OutputDebugStringA("SetCooperativeLevel OK\n");

    result = SetGameDisplayMode();
    if (result != DD_OK) {
        return ReportFatalError(window, result, "SetDisplayMode FAILED");
    }
    OutputDebugStringA("SetDisplayMode OK\n");

    DDSURFACEDESC2 primary{};
    primary.dwSize = sizeof primary;
    primary.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    primary.dwBackBufferCount = 1;
    result = directDraw->CreateSurface(&primary, &primarySurface, nullptr);
    if (result != DD_OK) {
        return ReportFatalError(window, result, "CreateSurface FAILED");
    }
    OutputDebugStringA("CreateSurface OK\n");

    DDSCAPS2 backCaps{};
    backCaps.dwCaps = DDSCAPS_BACKBUFFER;
    result = primarySurface->GetAttachedSurface(&backCaps, &backBuffer);
    if (result != DD_OK) {
        return ReportFatalError(window, result, "GetAttachedSurface FAILED");
    }
    OutputDebugStringA("GetAttachedSurface OK\n");

    // The loaders return a pointer, not a code: their failure is reported as E_FAIL.
    displayPalette = DDLoadPalette(directDraw, "BACKIMG");
    if (displayPalette == nullptr) {
        return ReportFatalError(window, E_FAIL, "DDLoadPalette FAILED");
    }
    OutputDebugStringA("DDLoadPalette OK\n");

    // The palette is in force before any bitmap is copied or any key is matched.
    result = primarySurface->SetPalette(displayPalette);
    if (result != DD_OK) {
        return ReportFatalError(window, result, "SetPalette FAILED");
    }
    OutputDebugStringA("SetPalette OK\n");

    for (const AssetSurface &asset : ASSET_SURFACES) {
        *asset.surface = DDLoadBitmap(directDraw, asset.name, 0, 0);
        if (*asset.surface == nullptr) {
            return ReportFatalError(window, E_FAIL, asset.failureText);
        }
        OutputDebugStringA(asset.loadedTrace);
        // A key that cannot be set does not stop start-up.
        if (asset.keyed) {
            DDApplyColorKey(*asset.surface, TRANSPARENT_COLOR);
        }
    }
    return 0;
}

void ReleaseDisplay() {
    if (directDraw == nullptr) {
        return;
    }
    // The back buffer belongs to the primary surface's chain and goes with it.
    ReleaseAndClear(primarySurface);
    for (const AssetSurface &asset : ASSET_SURFACES) {
        ReleaseAndClear(*asset.surface);
    }
    ReleaseAndClear(displayPalette);
    ReleaseAndClear(directDraw);
}

int ReportFatalError(HWND window, HRESULT code, const char *format, ...) {
    char message[128];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);

    ReleaseDisplay();
    MessageBoxA(window, message, GAME_TITLE, MB_OK);
    DestroyWindow(window);
    return code;
}

HRESULT RestorePrimarySurface() {
    HRESULT result = primarySurface->Restore();
    if (result == DDERR_WRONGMODE) {
        result = SetGameDisplayMode();
        if (result == DD_OK) {
            result = primarySurface->Restore();
        }
    }
    return result;
}

HRESULT RestoreSurfaces() {
    HRESULT result = RestorePrimarySurface();
    if (result != DD_OK) {
        return result;
    }
    // Every asset surface is tried; the first that stays lost is the one reported.
    for (const AssetSurface &asset : ASSET_SURFACES) {
        HRESULT restored = (*asset.surface)->Restore();
        if (restored == DD_OK) {
            DDRefreshBitmap(*asset.surface, asset.name);
        } else if (result == DD_OK) {
            result = restored;
        }
    }
    return result;
}
