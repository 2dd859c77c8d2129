// The DirectDraw objects of the host: the device, surfaces (a primary with its flip
// chain, or off-screen plain) and palettes, with real reference counts. Surfaces
// are 8-bit palettised or 32-bit RGB memory; a lost surface keeps its memory but
// refuses every operation that touches it until Restore.
#pragma once

#include "control.h"
#include "counted.h"
#include "pixels/opaque_spans.h"

#include <ddraw.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace host {

class Device;

// A surface's pixels, zeroed, from the pixel memory: memory fresh from the system is
// taken as it is (already zero) instead of being written.
class SurfaceMemory {
  public:
    explicit SurfaceMemory(std::size_t size);
    std::uint8_t *data() const {
        return bytes.get();
    }

  private:
    struct Free {
        std::size_t size;
        void operator()(std::uint8_t *bytes) const;
    };
    std::unique_ptr<std::uint8_t[], Free> bytes;
};

// The entries as given, and the colours shown: without DDPCAPS_ALLOW256 the system
// keeps entries 0 and 255 black and white on the screen and in GDI's matching.
// A surface holds a reference on the palette set on it.
class Palette final : public IDirectDrawPalette, public Counted<Palette> {
  public:
    Palette(Device *device, const PALETTEENTRY *entries, bool allow256);
    ~Palette();

    ULONG AddRef() override {
        return AddReference();
    }
    ULONG Release() override {
        return ReleaseReference();
    }
    HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, LPPALETTEENTRY entries) override;
    void Free(); // the palette, then its reference on the device

    PALETTEENTRY entries[256];
    PALETTEENTRY shown[256];

  private:
    Device *device;
};

class Surface final : public IDirectDrawSurface7, public Counted<Surface> {
  public:
    Surface(Device *device, int width, int height, int bitCount, DWORD caps);
    ~Surface();

    ULONG AddRef() override {
        return AddReference();
    }
    ULONG Release() override {
        return ReleaseReference();
    }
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

    // Whether the rectangle is non-empty and wholly inside the surface: the one check
    // of every rectangle a call is given (64-bit, so no sum of the caller's can wrap).
    bool Contains(std::int64_t left, std::int64_t top, std::int64_t right,
                  std::int64_t bottom) const {
        return left >= 0 && top >= 0 && left < right && top < bottom && right <= width &&
               bottom <= height;
    }
    bool Contains(const RECT &rect) const {
        return Contains(rect.left, rect.top, rect.right, rect.bottom);
    }
    // A surface is busy while locked or while its device context is out.
    bool Busy() const {
        return locked || dc != nullptr;
    }
    // The palette colours of this surface's pixels: its own palette, else the one set
    // on the primary surface; null when there is none.
    const Palette *PaletteInForce() const;
    void FillWithJunk();
    // A primary surface frees its whole flip chain; a back buffer lives as long as
    // its primary surface, whatever its own count.
    void Free();
    // Describes the opaque spans anew after the pixels or the key changed (clears
    // them without a key); a change on the frame path only marks them stale.
    void DescribeOpaque();
    void PixelsChanged() {
        opaque.current = false;
    }

    Device *device;
    Surface *front = nullptr;           // a back buffer's primary surface
    std::vector<Surface *> backBuffers; // a primary surface's flip chain
    DWORD caps;
    int width;
    int height;
    int bitCount;
    int pitch;
    SurfaceMemory memory;
    bool lost = false;
    bool locked = false;
    HDC dc = nullptr;
    bool hasKey = false;
    DDCOLORKEY key{};
    pixels::OpaqueSpans opaque;
    Palette *palette = nullptr;
};

// Every surface and palette holds a reference on its device.
class Device final : public IDirectDraw7, public Counted<Device> {
  public:
    Device();
    ~Device();

    ULONG AddRef() override {
        return AddReference();
    }
    ULONG Release() override {
        return ReleaseReference();
    }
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
    // Another program took the screen and set its own mode: no surface made in ours
    // can be restored until SetDisplayMode sets ours again.
    bool modeTaken = false;

    void Free();

  private:
    HRESULT CreatePrimary(const DDSURFACEDESC2 &desc, LPDIRECTDRAWSURFACE7 *surface);
};

// Every live object, for loss, test read-back and reset.
extern std::vector<Surface *> liveSurfaces;
extern std::vector<Palette *> livePalettes;
extern std::vector<Device *> liveDevices;
extern Surface *primarySurface; // the live primary surface, or null

// Null unless `surface` is a live surface (inline: every BltFast looks up its source).
inline Surface *FindSurface(const void *surface) {
    auto it = std::find(liveSurfaces.begin(), liveSurfaces.end(), surface);
    return it == liveSurfaces.end() ? nullptr : *it;
}
Palette *FindPalette(const void *palette); // null unless it is a live palette
void LoseSurface(Surface *surface);        // a primary surface takes its chain along
void ResetDirectDraw();                    // frees every object without callbacks

} // namespace host
