// Surfaces: memory and its lifetime (a primary surface frees its whole flip chain),
// the attached back buffer, device contexts, locks, descriptions, colour keys,
// palettes, and loss with restoration (restored memory holds a visible junk pattern).
#include "ddraw/objects.h"

#include "control.h"
#include "gdi/gdi_state.h"
#include "memory/pixel_memory.h"
#include "replay/answers.h"

#include <algorithm>
#include <new>

namespace host {

// A surface joins the live list when it is made and leaves it when it is destroyed, and it keeps
// its device alive in between. Its pixels are reached through Lock or a device context, one at a
// time, and both are refused while the surface is lost. Unlock, ReleaseDC, Restore and SetColorKey
// each end by describing the opaque spans anew, since the pixels or the key may have changed. Back
// buffers belong to their primary surface, which frees them, and ResetDirectDraw takes everything
// down in an order that keeps those links valid.
std::vector<Surface *> liveSurfaces;
// Set by CreatePrimary and cleared by the surface's destructor; PaletteInForce falls back on its
// palette.
Surface *primarySurface = nullptr;

namespace {

// Passed to CreateForeignDC with the surface as owner. The canvas points straight at the surface's
// memory, so nothing is copied. Colours are the shown ones, packed red first: 255, 128, 0 becomes
// 0xFF8000. Without a palette all 256 are black, and a 32-bit surface has no colour table.
void DescribeForGdi(void *owner, Canvas *canvas) {
    auto *surface = static_cast<Surface *>(owner);
    canvas->bits = surface->memory.data();
    canvas->width = surface->width;
    canvas->height = surface->height;
    canvas->pitch = surface->pitch;
    canvas->bitCount = surface->bitCount;
    canvas->colorCount = surface->bitCount == 8 ? 256 : 0;
    const Palette *palette = surface->PaletteInForce();
    for (int i = 0; i < canvas->colorCount; ++i) {
        const PALETTEENTRY &entry = palette != nullptr ? palette->shown[i] : PALETTEENTRY{};
        canvas->colors[i] =
            (std::uint32_t{entry.peRed} << 16) | (std::uint32_t{entry.peGreen} << 8) | entry.peBlue;
    }
}

// Overwrites the whole structure, lpSurface included, so Lock must set its pointer afterwards.
void FillDescription(const Surface &surface, DDSURFACEDESC2 *desc) {
    *desc = DDSURFACEDESC2{};
    desc->dwSize = sizeof(DDSURFACEDESC2);
    desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(surface.width);
    desc->dwHeight = static_cast<DWORD>(surface.height);
    desc->lPitch = surface.pitch;
    if (!surface.backBuffers.empty()) {
        desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc->dwBackBufferCount = static_cast<DWORD>(surface.backBuffers.size());
    }
    if (surface.hasKey) {
        desc->dwFlags |= DDSD_CKSRCBLT;
        desc->ddckCKSrcBlt = surface.key;
    }
    DDPIXELFORMAT &format = desc->ddpfPixelFormat;
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwRGBBitCount = static_cast<DWORD>(surface.bitCount);
    if (surface.bitCount == 8) {
        format.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    } else {
        format.dwFlags = DDPF_RGB;
        format.dwRBitMask = 0xFF0000;
        format.dwGBitMask = 0xFF00;
        format.dwBBitMask = 0xFF;
    }
    desc->ddsCaps.dwCaps = surface.caps;
}

} // namespace

// The size travels with the deleter because giving the memory back needs it.
SurfaceMemory::SurfaceMemory(std::size_t size)
    : bytes(static_cast<std::uint8_t *>(TakePixelMemory(size, true)), Free{size}) {}

void SurfaceMemory::Free::operator()(std::uint8_t *bytes) const {
    GiveBackPixelMemory(bytes, size);
}

// Rows are rounded up to 16 bytes: a width of 637 at 8 bits gives a pitch of 640, and 10 pixels at
// 32 bits, 40 bytes, give 48. The memory's size is computed from pitch, so pitch must stay
// declared before memory in the class.
Surface::Surface(Device *device, int width, int height, int bitCount, DWORD caps)
    : device(device), caps(caps), width(width), height(height), bitCount(bitCount),
      pitch((width * (bitCount / 8) + 15) / 16 * 16),
      memory(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height)) {
    device->Hold();
    liveSurfaces.push_back(this);
}

Surface::~Surface() {
    // A device context still out is removed first, because its canvas describes memory that is
    // about to go.
    if (dc != nullptr) {
        DeleteForeignDC(dc, this);
    }
    if (palette != nullptr) {
        palette->Drop();
    }
    std::erase(liveSurfaces, this);
    if (primarySurface == this) {
        primarySurface = nullptr;
    }
    // The last reference may delete the device, so nothing here may use it afterwards.
    device->Drop();
}

void LoseSurface(Surface *surface) {
    surface->lost = true;
    for (Surface *back : surface->backBuffers) {
        back->lost = true;
    }
}

// The surface's own palette wins, then for a back buffer the one on its primary, then the one on
// the current primary surface.
const Palette *Surface::PaletteInForce() const {
    if (palette != nullptr) {
        return palette;
    }
    if (front != nullptr && front->palette != nullptr) {
        return front->palette;
    }
    return primarySurface != nullptr ? primarySurface->palette : nullptr;
}

// Diagonal stripes four pixels wide: whatever was not reloaded shows at a glance.
void Surface::FillWithJunk() {
    int bytes = bitCount / 8;
    for (int y = 0; y < height; ++y) {
        std::uint8_t *row = memory.data() + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < width * bytes; ++x) {
            // The stripe is chosen by pixel, not byte, so the four bytes of a 32-bit pixel are
            // alike. In row 0, pixels 0 to 3 get 0x1C and 4 to 7 get 0xE3; each row down shifts
            // the stripes one pixel left. Padding beyond the width is left alone.
            row[x] = ((x / bytes + y) & 4) ? 0xE3 : 0x1C;
        }
    }
}

void Surface::DescribeOpaque() {
    if (!hasKey) {
        opaque = pixels::OpaqueSpans{};
        return;
    }
    pixels::DescribeOpaqueSpans(opaque, memory.data(), pitch, width, height, bitCount / 8,
                                key.dwColorSpaceLowValue);
}

// The back buffers go before the primary, whose own reference keeps the device alive meanwhile. A
// back buffer whose count reaches zero simply stays.
void Surface::Free() {
    if (front != nullptr) {
        return;
    }
    for (Surface *back : backBuffers) {
        delete back;
    }
    delete this;
}

HRESULT Surface::GetAttachedSurface(LPDDSCAPS2 wanted, LPDIRECTDRAWSURFACE7 *attached) {
    if (attached != nullptr) {
        *attached = nullptr;
    }
    HRESULT fault;
    if (Intercept(Op::GetAttachedSurface, this, &fault)) {
        return Record(Op::GetAttachedSurface, this, fault);
    }
    if (wanted == nullptr || attached == nullptr) {
        return Record(Op::GetAttachedSurface, this, DDERR_INVALIDPARAMS);
    }
    // The chain runs primary, first back buffer, second, ...
    const std::vector<Surface *> &chain = front != nullptr ? front->backBuffers : backBuffers;
    // The primary yields the first back buffer, and a back buffer the one after it. The last
    // reaches the end and answers DDERR_NOTFOUND, so the chain does not wrap round. Only this next
    // surface is considered, and it must have every capability asked for.
    auto next = front == nullptr ? chain.begin() : std::find(chain.begin(), chain.end(), this) + 1;
    if (next == chain.end() || ((*next)->caps & wanted->dwCaps) != wanted->dwCaps) {
        return Record(Op::GetAttachedSurface, this, DDERR_NOTFOUND);
    }
    (*next)->Hold();
    *attached = *next;
    return Record(Op::GetAttachedSurface, this, DD_OK);
}

HRESULT Surface::GetDC(HDC *out) {
    HRESULT fault;
    if (Intercept(Op::GetDC, this, &fault)) {
        return Record(Op::GetDC, this, fault);
    }
    if (out == nullptr) {
        return Record(Op::GetDC, this, DDERR_INVALIDPARAMS);
    }
    if (lost) {
        return Record(Op::GetDC, this, DDERR_SURFACELOST);
    }
    if (dc != nullptr) {
        return Record(Op::GetDC, this, DDERR_DCALREADYCREATED);
    }
    if (locked) {
        return Record(Op::GetDC, this, DDERR_SURFACEBUSY);
    }
    dc = CreateForeignDC(this, DescribeForGdi);
    *out = dc;
    return Record(Op::GetDC, this, DD_OK);
}

HRESULT Surface::ReleaseDC(HDC given) {
    HRESULT fault;
    if (Intercept(Op::ReleaseDC, this, &fault)) {
        return Record(Op::ReleaseDC, this, fault);
    }
    // The null test matters: with no context out, dc is null too and a null argument would match
    // it.
    if (given == nullptr || given != dc) {
        return Record(Op::ReleaseDC, this, DDERR_INVALIDPARAMS);
    }
    DeleteForeignDC(dc, this);
    dc = nullptr;
    DescribeOpaque();
    return Record(Op::ReleaseDC, this, DD_OK);
}

// Reads no pixels, so it answers for a lost or busy surface as well.
HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC2 desc) {
    HRESULT fault;
    if (Intercept(Op::GetSurfaceDesc, this, &fault)) {
        return Record(Op::GetSurfaceDesc, this, fault);
    }
    if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2)) {
        return Record(Op::GetSurfaceDesc, this, DDERR_INVALIDPARAMS);
    }
    FillDescription(*this, desc);
    return Record(Op::GetSurfaceDesc, this, DD_OK);
}

HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD, HANDLE) {
    HRESULT fault;
    if (Intercept(Op::Lock, this, &fault)) {
        return Record(Op::Lock, this, fault);
    }
    if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2)) {
        return Record(Op::Lock, this, DDERR_INVALIDPARAMS);
    }
    RECT whole{0, 0, width, height};
    if (rect != nullptr && !Contains(*rect)) {
        return Record(Op::Lock, this, DDERR_INVALIDRECT);
    }
    if (lost) {
        return Record(Op::Lock, this, DDERR_SURFACELOST);
    }
    // One lock covers the surface even when only a rectangle was asked for, so a second lock on
    // another part is refused.
    if (Busy()) {
        return Record(Op::Lock, this, DDERR_SURFACEBUSY);
    }
    const RECT &area = rect != nullptr ? *rect : whole;
    FillDescription(*this, desc);
    // Points at the rectangle's top left pixel: left 10, top 2 with a pitch of 2560 at 32 bits is
    // 2 * 2560 + 10 * 4 = 5160 bytes in. The reported pitch remains that of the full surface.
    desc->lpSurface = memory.data() + static_cast<std::size_t>(area.top) * pitch +
                      static_cast<std::size_t>(area.left) * (bitCount / 8);
    locked = true;
    return Record(Op::Lock, this, DD_OK);
}

HRESULT Surface::Unlock(LPRECT) {
    HRESULT fault;
    if (Intercept(Op::Unlock, this, &fault)) {
        return Record(Op::Unlock, this, fault);
    }
    // Loss is not checked, so a surface lost while locked can still be unlocked.
    if (!locked) {
        return Record(Op::Unlock, this, DDERR_NOTLOCKED);
    }
    locked = false;
    DescribeOpaque();
    return Record(Op::Unlock, this, DD_OK);
}

HRESULT Surface::Restore() {
    HRESULT fault;
    if (Intercept(Op::Restore, this, &fault)) {
        return Record(Op::Restore, this, fault);
    }
    // A primary surface answers for its whole chain; a back buffer has no chain of its own and
    // looks only at itself.
    bool chainLost = lost || std::any_of(backBuffers.begin(), backBuffers.end(),
                                         [](const Surface *back) { return back->lost; });
    // With nothing lost the call succeeds whatever the display mode, and the pixels stay
    // untouched.
    if (!chainLost) {
        return Record(Op::Restore, this, DD_OK);
    }
    // While the screen is taken away, and after another program has set its own mode
    // until the program sets its own again, the display is not in the program's mode.
    if (!AnswerScreenOwned() || device->modeTaken) {
        return Record(Op::Restore, this, DDERR_WRONGMODE);
    }
    // The junk must be written before the spans are described, since they are read from the
    // pixels.
    FillWithJunk();
    DescribeOpaque();
    lost = false;
    for (Surface *back : backBuffers) {
        back->FillWithJunk();
        back->DescribeOpaque();
        back->lost = false;
    }
    return Record(Op::Restore, this, DD_OK);
}

HRESULT Surface::SetColorKey(DWORD flags, LPDDCOLORKEY given) {
    HRESULT fault;
    if (Intercept(Op::SetColorKey, this, &fault)) {
        return Record(Op::SetColorKey, this, fault);
    }
    // The source-blit key is the one kind of key offered; a null key removes it.
    if (flags != DDCKEY_SRCBLT) {
        return Record(Op::SetColorKey, this, DDERR_INVALIDPARAMS);
    }
    hasKey = given != nullptr;
    key = given != nullptr ? *given : DDCOLORKEY{};
    DescribeOpaque();
    return Record(Op::SetColorKey, this, DD_OK);
}

HRESULT Surface::SetPalette(LPDIRECTDRAWPALETTE given) {
    HRESULT fault;
    if (Intercept(Op::SetPalette, this, &fault)) {
        return Record(Op::SetPalette, this, fault);
    }
    Palette *next = nullptr;
    if (given != nullptr) {
        // The pointer is looked up among the live palettes before it is used, so a freed or
        // foreign one is refused without being touched. Null takes the palette off.
        next = FindPalette(given);
        if (next == nullptr) {
            return Record(Op::SetPalette, this, DDERR_INVALIDOBJECT);
        }
    }
    if (bitCount != 8) {
        return Record(Op::SetPalette, this, DDERR_INVALIDPIXELFORMAT);
    }
    // The new palette is held before the old one is dropped: setting the same palette again when
    // this surface has its only reference would otherwise free it.
    if (next != nullptr) {
        next->Hold();
    }
    if (palette != nullptr) {
        palette->Drop();
    }
    palette = next;
    return Record(Op::SetPalette, this, DD_OK);
}

void ResetDirectDraw() {
    // One more reference on every device and palette keeps them alive while the
    // surfaces go; then they are freed directly.
    for (Device *device : liveDevices) {
        device->Hold();
    }
    for (Palette *palette : livePalettes) {
        palette->Hold();
    }
    while (!liveSurfaces.empty()) {
        Surface *surface = liveSurfaces.back();
        // Back buffers are made after their primary and so come later in the list. Taking from the
        // end deletes them first, while front is still valid, and the chain keeps no pointer to a
        // deleted surface.
        if (surface->front != nullptr) {
            std::erase(surface->front->backBuffers, surface);
        }
        delete surface;
    }
    // Deleting directly bypasses Free, so the palettes' references on their devices are not
    // dropped and every device remains for the loop below. Each destructor removes its object from
    // the list, which is what ends these loops.
    while (!livePalettes.empty()) {
        delete livePalettes.back();
    }
    while (!liveDevices.empty()) {
        delete liveDevices.back();
    }
}

} // namespace host
