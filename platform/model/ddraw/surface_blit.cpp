// The frame path of a surface: BltFast (plain or source-keyed copy of a checked
// rectangle), Blt (the colour fill) and Flip (front and back exchange their memory
// and the new front is presented). Checks come first and touch nothing.
#include "ddraw/objects.h"

#include "control.h"
#include "pixels/blit.h"
#include "replay/answers.h"
#include "model/video.h"

#include <utility>

namespace host {

namespace {

// Keyed 8-bit copies narrower than this (glyphs, sprite cells) blend one wide block a
// row, cheaper than finding their spans.
constexpr int NARROW_KEYED = 32;

pixels::PixelRect At(Surface &surface, std::int64_t x, std::int64_t y) {
    return {surface.memory.data() + y * surface.pitch + x * (surface.bitCount / 8), surface.pitch};
}

HRESULT CheckedBltFast(Surface &destination, DWORD x, DWORD y, IDirectDrawSurface7 *sourceSurface,
                       const RECT *sourceRect, DWORD flags) {
    Surface *source = FindSurface(sourceSurface);
    // A copy here never waits, so DDBLTFAST_WAIT changes nothing.
    if (source == nullptr || (flags & ~DWORD{DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT}) != 0) {
        return DDERR_INVALIDPARAMS;
    }
    RECT area = sourceRect != nullptr ? *sourceRect : RECT{0, 0, source->width, source->height};
    std::int64_t width = std::int64_t{area.right} - area.left;
    std::int64_t height = std::int64_t{area.bottom} - area.top;
    if (!source->Contains(area) || !destination.Contains(x, y, x + width, y + height)) {
        return DDERR_INVALIDRECT;
    }
    if (destination.lost || source->lost) {
        return DDERR_SURFACELOST;
    }
    if (destination.Busy() || source->Busy()) {
        return DDERR_SURFACEBUSY;
    }
    if (destination.bitCount != source->bitCount) {
        return DDERR_INVALIDPIXELFORMAT;
    }
    pixels::PixelRect to = At(destination, x, y);
    const std::uint8_t *from = At(*source, area.left, area.top).bits;
    int bytes = source->bitCount / 8;
    auto w = static_cast<int>(width);
    auto h = static_cast<int>(height);
    destination.PixelsChanged();
    // A key is used when asked for and set; without one every pixel is copied.
    if (!(flags & DDBLTFAST_SRCCOLORKEY) || !source->hasKey) {
        pixels::CopyRows(to, from, source->pitch, w * bytes, h);
    } else if (source == &destination) {
        pixels::CopyRowsKeyedOverlapping(to, from, source->pitch, w, h, bytes,
                                         source->key.dwColorSpaceLowValue);
    } else if (source->opaque.current && (bytes != 1 || w >= NARROW_KEYED)) {
        pixels::CopyOpaqueSpans(to, source->memory.data(), source->pitch, source->opaque, area.left,
                                area.top, area.right, area.bottom, bytes,
                                source->key.dwColorSpaceLowValue);
    } else if (bytes == 1) {
        pixels::CopyRowsKeyed8(to, from, source->pitch, w, h,
                               static_cast<std::uint8_t>(source->key.dwColorSpaceLowValue));
    } else {
        pixels::CopyRowsKeyed32(to, from, source->pitch, w, h, source->key.dwColorSpaceLowValue);
    }
    return DD_OK;
}

HRESULT CheckedFill(Surface &destination, const RECT *destinationRect, const DDBLTFX *effects) {
    if (effects == nullptr || effects->dwSize != sizeof(DDBLTFX)) {
        return DDERR_INVALIDPARAMS;
    }
    RECT area = destinationRect != nullptr ? *destinationRect
                                           : RECT{0, 0, destination.width, destination.height};
    if (!destination.Contains(area)) {
        return DDERR_INVALIDRECT;
    }
    if (destination.lost) {
        return DDERR_SURFACELOST;
    }
    if (destination.Busy()) {
        return DDERR_SURFACEBUSY;
    }
    destination.PixelsChanged();
    pixels::PixelRect to = At(destination, area.left, area.top);
    int width = area.right - area.left;
    int height = area.bottom - area.top;
    if (destination.bitCount == 8) {
        pixels::FillRows8(to, width, height, static_cast<std::uint8_t>(effects->dwFillColor));
    } else {
        pixels::FillRows32(to, width, height, effects->dwFillColor);
    }
    return DD_OK;
}

} // namespace

HRESULT Surface::BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect,
                         DWORD flags) {
    HRESULT fault;
    if (Intercept(Op::BltFast, this, &fault)) {
        return Record(Op::BltFast, this, fault);
    }
    return Record(Op::BltFast, this, CheckedBltFast(*this, x, y, source, sourceRect, flags));
}

// The colour fill is the one kind of Blt offered; the fill never waits, so
// DDBLT_WAIT changes nothing.
HRESULT Surface::Blt(LPRECT destinationRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect,
                     DWORD flags, LPDDBLTFX effects) {
    HRESULT fault;
    if (Intercept(Op::Blt, this, &fault)) {
        return Record(Op::Blt, this, fault);
    }
    if (!(flags & DDBLT_COLORFILL) || source != nullptr || sourceRect != nullptr ||
        (flags & ~DWORD{DDBLT_COLORFILL | DDBLT_WAIT}) != 0) {
        return Record(Op::Blt, this, DDERR_UNSUPPORTED);
    }
    return Record(Op::Blt, this, CheckedFill(*this, destinationRect, effects));
}

HRESULT Surface::Flip(LPDIRECTDRAWSURFACE7 target, DWORD) {
    HRESULT fault;
    if (Intercept(Op::Flip, this, &fault)) {
        return Record(Op::Flip, this, fault);
    }
    if (backBuffers.empty()) {
        return Record(Op::Flip, this, DDERR_NOTFLIPPABLE);
    }
    if (target != nullptr && target != backBuffers.front()) {
        return Record(Op::Flip, this, DDERR_INVALIDPARAMS);
    }
    bool anyLost = lost;
    bool anyBusy = Busy();
    for (const Surface *back : backBuffers) {
        anyLost = anyLost || back->lost;
        anyBusy = anyBusy || back->Busy();
    }
    if (anyLost) {
        return Record(Op::Flip, this, DDERR_SURFACELOST);
    }
    if (anyBusy) {
        return Record(Op::Flip, this, DDERR_SURFACEBUSY);
    }
    // The memory moves along the chain: the first back buffer's becomes the front's.
    Surface *previous = this;
    PixelsChanged();
    for (Surface *back : backBuffers) {
        std::swap(previous->memory, back->memory);
        back->PixelsChanged();
        previous = back;
    }
    if (bitCount == 8) {
        static const PALETTEENTRY black[256] = {};
        const Palette *shown = PaletteInForce();
        const PALETTEENTRY *entries = shown != nullptr ? shown->shown : black;
        NoteFlip(memory.data(), pitch, width, height, entries);
        video::Present(memory.data(), pitch, width, height, entries);
    }
    return Record(Op::Flip, this, DD_OK);
}

} // namespace host
