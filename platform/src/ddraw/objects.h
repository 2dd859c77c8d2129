// The DirectDraw objects of the host: the device, surfaces (a primary with its flip
// chain, or off-screen plain) and palettes, with real reference counts. Surfaces
// are 8-bit palettised or 32-bit RGB memory; a lost surface keeps its memory but
// refuses every operation that touches it until Restore.
#pragma once

#include <ddraw.h>

#include <cstdint>
#include <vector>

namespace host {

class Device;

// The entries as given, and the colours shown: without DDPCAPS_ALLOW256 the system
// keeps entries 0 and 255 black and white on the screen and in GDI's matching.
class Palette final : public IDirectDrawPalette {
  public:
    Palette(Device *device, const PALETTEENTRY *entries, bool allow256);
    ~Palette();

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, LPPALETTEENTRY entries) override;

    // The reference a surface holds while the palette is set on it: not a game call.
    void Hold() {
        ++references;
    }
    void Drop();

    PALETTEENTRY entries[256];
    PALETTEENTRY shown[256];

  private:
    Device *device;
    ULONG references = 1;
};

class Surface final : public IDirectDrawSurface7 {
  public:
    Surface(Device *device, int width, int height, int bitCount, DWORD caps);
    ~Surface();

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Blt(LPRECT destinationRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags,
                LPDDBLTFX effects) override;
    HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect,
                    DWORD flags) override;
    HRESULT Flip(LPDIRECTDRAWSURFACE7 target, DWORD flags) override;
    HRESULT GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7 *attached) override;
    HRESULT GetDC(HDC *dc) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) override;
    HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) override;
    HRESULT Unlock(LPRECT rect) override;
    HRESULT Restore() override;
    HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) override;
    HRESULT SetPalette(LPDIRECTDRAWPALETTE palette) override;

    // A surface is busy while locked or while its device context is out.
    bool Busy() const {
        return locked || dc != nullptr;
    }
    // The palette colours of this surface's pixels: its own palette, else the one set
    // on the primary surface; null when there is none.
    const Palette *PaletteInForce() const;
    void FillWithJunk();
    void Hold() {
        ++references;
    }

    Device *device;
    Surface *front = nullptr;           // a back buffer's primary surface
    std::vector<Surface *> backBuffers; // a primary surface's flip chain
    DWORD caps;
    int width;
    int height;
    int bitCount;
    int pitch;
    std::vector<std::uint8_t> memory;
    bool lost = false;
    bool locked = false;
    HDC dc = nullptr;
    bool hasKey = false;
    DDCOLORKEY key{};
    Palette *palette = nullptr;

  private:
    ULONG references = 1;
};

class Device final : public IDirectDraw7 {
  public:
    Device();
    ~Device();

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE *palette,
                          IUnknown *outer) override;
    HRESULT CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7 *surface,
                          IUnknown *outer) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                           DWORD flags) override;

    DWORD level = 0;
    bool screenOpen = false;
    int modeWidth = 640;
    int modeHeight = 480;
    int modeBitCount = 32; // the desktop's, until SetDisplayMode

    // The references its surfaces and palettes hold: not calls of the game.
    void Hold() {
        ++references;
    }
    void Drop();

  private:
    HRESULT CreatePrimary(const DDSURFACEDESC2 &desc, LPDIRECTDRAWSURFACE7 *surface);
    ULONG references = 1;
};

// Every live object, for loss, test read-back and reset.
extern std::vector<Surface *> liveSurfaces;
extern std::vector<Palette *> livePalettes;
extern std::vector<Device *> liveDevices;
extern Surface *primarySurface; // the live primary surface, or null

// Runs the hook of Release on `object` and records the call; false when a fault
// answers it instead (the object is kept).
bool Releasing(const void *object);

Surface *FindSurface(const void *surface); // null unless it is a live surface
Palette *FindPalette(const void *palette); // null unless it is a live palette
void LoseSurface(Surface *surface);        // a primary surface takes its chain along
void ResetDirectDraw();                    // frees every object without callbacks

} // namespace host
