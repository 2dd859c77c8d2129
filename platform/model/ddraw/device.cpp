// The DirectDraw device: creation, the cooperative level (the exclusive level takes
// the screen through the video backend), the display mode, and the creation of
// palettes and surfaces. Surfaces and palettes hold a reference on their device.
#include "ddraw/objects.h"

#include "control.h"
#include "user/windows_state.h"
#include "model/video.h"
#include "memory/written_pages.h"

#include <algorithm>
#include <cstring>

// Each device call lets the interceptor answer first, then checks its arguments and the device's
// state, and changes that state only once the checks pass; the result is recorded on every way
// out. The calls depend on an order: SetCooperativeLevel must succeed before CreateSurface, and
// the exclusive level must hold the screen before SetDisplayMode or a flipping primary surface.
// The mode fields SetDisplayMode leaves behind give a primary surface its size and depth and an
// off-screen surface its default depth. Creation calls null the caller's pointer before anything
// can fail, so a failure never leaves an old value there.
extern "C" const GUID IID_IDirectDraw7 = {
    0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

namespace host {

// The constructor adds each device and the destructor removes it, so TakeScreen can mark them all
// and ResetDirectDraw can delete until the list is empty.
std::vector<Device *> liveDevices;

namespace {

constexpr int MAX_SIDE = 16384;
// The sides alone do not bound the memory: 16384 x 16384 at 8 bits is exactly 256 MiB and passes,
// while the same size at 32 bits is 1 GiB and is refused.
constexpr std::uint64_t MAX_BYTES = std::uint64_t{256} << 20;
constexpr DWORD EXCLUSIVE_LEVEL = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE;

// The depth a DDSD_PIXELFORMAT asks for: 8-bit palettised or 32-bit RGB; 0 otherwise.
int RequestedBitCount(const DDPIXELFORMAT &format) {
    if ((format.dwFlags & DDPF_PALETTEINDEXED8) && format.dwRGBBitCount == 8) {
        return 8;
    }
    // The palettised flag is excluded because an 8-bit format may carry DDPF_RGB too, as
    // FillDescription's own does. The masks must match the ones FillDescription reports, so no
    // other channel order is accepted.
    if ((format.dwFlags & DDPF_RGB) && !(format.dwFlags & DDPF_PALETTEINDEXED8) &&
        format.dwRGBBitCount == 32 && format.dwRBitMask == 0xFF0000 &&
        format.dwGBitMask == 0xFF00 && format.dwBBitMask == 0xFF) {
        return 32;
    }
    return 0;
}

} // namespace

Device::Device() {
    liveDevices.push_back(this);
}

// A device that goes while it still has the screen gives it back to the backend.
Device::~Device() {
    std::erase(liveDevices, this);
    if (screenOpen) {
        video::CloseScreen();
    }
}

// Reached from Drop at a count of zero. Live surfaces and palettes hold references, so a device
// the game has released stays until the last of them is gone.
void Device::Free() {
    delete this;
}

HRESULT Device::SetCooperativeLevel(HWND window, DWORD flags) {
    HRESULT fault;
    if (Intercept(Op::SetCooperativeLevel, this, &fault)) {
        return Record(Op::SetCooperativeLevel, this, fault);
    }
    // Both bits must be set: one alone is not exclusive, and it also fails the test for the normal
    // level, so it is refused as invalid.
    bool exclusive = (flags & EXCLUSIVE_LEVEL) == EXCLUSIVE_LEVEL;
    // Full screen and exclusive go together, and need a window; else the normal level.
    bool valid = exclusive ? IsLiveWindow(window)
                           : (flags & EXCLUSIVE_LEVEL) == 0 && (flags & DDSCL_NORMAL) != 0;
    if (!valid) {
        return Record(Op::SetCooperativeLevel, this, DDERR_INVALIDPARAMS);
    }
    // Only a change of level reaches the backend; asking for the exclusive level again while the
    // screen is open does not open it twice.
    if (exclusive && !screenOpen) {
        // A refusal by the backend leaves both the level and screenOpen as they were.
        if (!video::OpenScreen(window)) {
            return Record(Op::SetCooperativeLevel, this, DDERR_GENERIC);
        }
        screenOpen = true;
    } else if (!exclusive && screenOpen) {
        video::CloseScreen();
        screenOpen = false;
    }
    // Flags that pass the check have at least one bit set, so a level of zero means that none was
    // ever set; CreateSurface relies on this.
    level = flags;
    return Record(Op::SetCooperativeLevel, this, DD_OK);
}

// The backend shows 640 x 480 at 8 bits per pixel; no other mode is offered.
HRESULT Device::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD, DWORD) {
    HRESULT fault;
    if (Intercept(Op::SetDisplayMode, this, &fault)) {
        return Record(Op::SetDisplayMode, this, fault);
    }
    if (!screenOpen) {
        return Record(Op::SetDisplayMode, this, DDERR_NOEXCLUSIVEMODE);
    }
    if (width != 640 || height != 480 || bitsPerPixel != 8) {
        return Record(Op::SetDisplayMode, this, DDERR_INVALIDMODE);
    }
    // The mode fields change only after the backend has accepted the mode. Surfaces made earlier
    // keep their own size and depth.
    if (!video::SetMode(640, 480, 8)) {
        return Record(Op::SetDisplayMode, this, DDERR_GENERIC);
    }
    modeWidth = 640;
    modeHeight = 480;
    modeBitCount = 8;
    // With the program's own mode set again, Restore no longer refuses this device's surfaces on
    // that account.
    modeTaken = false;
    return Record(Op::SetDisplayMode, this, DD_OK);
}

HRESULT Device::CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE *palette,
                              IUnknown *outer) {
    if (palette != nullptr) {
        *palette = nullptr;
    }
    HRESULT fault;
    if (Intercept(Op::CreatePalette, this, &fault)) {
        return Record(Op::CreatePalette, this, fault);
    }
    // The palette copies 256 entries whatever the flags, so the caller's array must hold that
    // many.
    if (palette == nullptr || entries == nullptr || outer != nullptr || !(flags & DDPCAPS_8BIT)) {
        return Record(Op::CreatePalette, this, DDERR_INVALIDPARAMS);
    }
    *palette = new Palette(this, entries, (flags & DDPCAPS_ALLOW256) != 0);
    return Record(Op::CreatePalette, this, DD_OK);
}

// Returns its result unrecorded, because CreateSurface records it; recording here as well would
// report one call twice.
HRESULT Device::CreatePrimary(const DDSURFACEDESC2 &desc, LPDIRECTDRAWSURFACE7 *surface) {
    DWORD caps = desc.ddsCaps.dwCaps;
    bool flipping = (caps & DDSCAPS_FLIP) != 0;
    // The primary surface is one for the whole process, not one for each device.
    if (primarySurface != nullptr) {
        return DDERR_PRIMARYSURFACEALREADYEXISTS;
    }
    if (flipping && !screenOpen) {
        return DDERR_NOEXCLUSIVEMODE;
    }
    // A flip chain is complex and has its back buffers counted.
    DWORD backBuffers = (desc.dwFlags & DDSD_BACKBUFFERCOUNT) ? desc.dwBackBufferCount : 0;
    // Flip, complex and a back buffer count above zero come together or not at all: flip and
    // complex with a count of 1 to 3 passes, flip with a count of 0 does not, nor does a count of
    // 1 without flip.
    if (flipping != ((caps & DDSCAPS_COMPLEX) != 0) || flipping != (backBuffers > 0) ||
        backBuffers > 3) {
        return DDERR_INVALIDPARAMS;
    }
    // Size and depth come from the display mode; any size in the description is ignored.
    auto *primary = new Surface(this, modeWidth, modeHeight, modeBitCount, caps);
    for (DWORD i = 0; i < backBuffers; ++i) {
        auto *back = new Surface(this, modeWidth, modeHeight, modeBitCount,
                                 DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
        // This link hands ownership to the primary surface: Free does nothing on a surface that
        // has a front, and the primary deletes the chain.
        back->front = primary;
        primary->backBuffers.push_back(back);
    }
    // A flip chain is drawn on and shown whole from its first frames: its pages are
    // asked for at once.
    PrepareWrittenPages(primary->memory.data(),
                        static_cast<std::size_t>(primary->pitch) * primary->height);
    for (Surface *back : primary->backBuffers) {
        PrepareWrittenPages(back->memory.data(),
                            static_cast<std::size_t>(back->pitch) * back->height);
    }
    primarySurface = primary;
    *surface = primary;
    return DD_OK;
}

HRESULT Device::CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7 *surface,
                              IUnknown *outer) {
    if (surface != nullptr) {
        *surface = nullptr;
    }
    HRESULT fault;
    if (Intercept(Op::CreateSurface, this, &fault)) {
        return Record(Op::CreateSurface, this, fault);
    }
    if (surface == nullptr || desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2) ||
        outer != nullptr || !(desc->dwFlags & DDSD_CAPS)) {
        return Record(Op::CreateSurface, this, DDERR_INVALIDPARAMS);
    }
    if (level == 0) {
        return Record(Op::CreateSurface, this, DDERR_NOCOOPERATIVELEVELSET);
    }
    if (desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) {
        return Record(Op::CreateSurface, this, CreatePrimary(*desc, surface));
    }
    // Off-screen plain: its size given, the display's format unless another is asked.
    const DWORD sized = DDSD_WIDTH | DDSD_HEIGHT;
    if ((desc->dwFlags & sized) != sized || desc->dwWidth < 1 || desc->dwHeight < 1 ||
        desc->dwWidth > MAX_SIDE || desc->dwHeight > MAX_SIDE ||
        (desc->ddsCaps.dwCaps & (DDSCAPS_FLIP | DDSCAPS_BACKBUFFER | DDSCAPS_COMPLEX))) {
        return Record(Op::CreateSurface, this, DDERR_INVALIDPARAMS);
    }
    int bitCount = modeBitCount;
    if (desc->dwFlags & DDSD_PIXELFORMAT) {
        bitCount = RequestedBitCount(desc->ddpfPixelFormat);
        if (bitCount == 0) {
            return Record(Op::CreateSurface, this, DDERR_INVALIDPIXELFORMAT);
        }
    }
    // The product is 64-bit from its first factor, so it cannot wrap before it is compared.
    if (std::uint64_t{desc->dwWidth} * desc->dwHeight * (bitCount / 8) > MAX_BYTES) {
        return Record(Op::CreateSurface, this, DDERR_OUTOFMEMORY);
    }
    *surface = new Surface(this, static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight),
                           bitCount, desc->ddsCaps.dwCaps | DDSCAPS_OFFSCREENPLAIN);
    return Record(Op::CreateSurface, this, DD_OK);
}

} // namespace host

// No device exists yet, so the call is intercepted and recorded on a null object. The new device
// is converted to its interface base before it passes through the untyped pointer, so the caller
// receives the interface's address whatever the layout of the class. Its count starts at one,
// which is the caller's reference.
extern "C" HRESULT WINAPI DirectDrawCreateEx(GUID *driver, LPVOID *directDraw, REFIID iid,
                                             IUnknown *outer) {
    if (directDraw != nullptr) {
        *directDraw = nullptr;
    }
    HRESULT fault;
    if (host::Intercept(host::Op::DirectDrawCreateEx, nullptr, &fault)) {
        return host::Record(host::Op::DirectDrawCreateEx, nullptr, fault);
    }
    // Only the default driver and the version 7 interface are offered.
    if (directDraw == nullptr || driver != nullptr || outer != nullptr ||
        std::memcmp(&iid, &IID_IDirectDraw7, sizeof(GUID)) != 0) {
        return host::Record(host::Op::DirectDrawCreateEx, nullptr, DDERR_INVALIDPARAMS);
    }
    *directDraw = static_cast<IDirectDraw7 *>(new host::Device());
    return host::Record(host::Op::DirectDrawCreateEx, nullptr, DD_OK);
}
