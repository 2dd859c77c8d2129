// The DirectDraw 7 subset the game uses, declared for the host platform layer: the
// device, surface and palette interfaces with the methods the game calls, their
// structures in the x86_64 layout, and the platform's flag and result values.
#pragma once

#include <windows.h>

// Declares the abstract interfaces and plain structures through which a program draws with
// DirectDraw. DirectDrawCreateEx yields the root object, whose methods hand back surfaces and
// palettes through out parameters. Descriptors, colour keys and blit effects travel as structures
// whose flag words say which fields count. Pixels are reached either by blits between surfaces or
// by a Lock and Unlock pair, and a reference ends with Release. Results are HRESULT codes,
// negative on failure.
struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef GUID IID;
typedef const IID &REFIID;

// A namespace-scope const has internal linkage by default, so the extern is what makes this one
// shared object; it needs exactly one definition in the program.
extern "C" const GUID IID_IDirectDraw7;

// The virtual table begins with AddRef, without COM's QueryInterface slot ahead of it, so these
// interfaces match the platform's in source but not in binary form.
struct IUnknown {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

  protected:
    // Protected and not virtual: deleting through an interface pointer does not compile, which
    // leaves Release as the way to end a reference.
    ~IUnknown() = default;
};

struct IDirectDraw7;
struct IDirectDrawSurface7;
struct IDirectDrawPalette;
typedef IDirectDraw7 *LPDIRECTDRAW7;
typedef IDirectDrawSurface7 *LPDIRECTDRAWSURFACE7;
typedef IDirectDrawPalette *LPDIRECTDRAWPALETTE;

// A range of colours, low to high inclusive; a single transparent colour is written with the same
// value in both fields.
struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};
typedef DDCOLORKEY *LPDDCOLORKEY;

// dwFlags tells which name of each union applies: with DDPF_RGB the bit count is dwRGBBitCount.
// Eight DWORDs and no pointer, so it is 32 bytes on any host.
struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    union {
        DWORD dwRGBBitCount;
        DWORD dwYUVBitCount;
        DWORD dwZBufferBitDepth;
        DWORD dwAlphaBitDepth;
    };
    union {
        DWORD dwRBitMask;
        DWORD dwYBitMask;
    };
    union {
        DWORD dwGBitMask;
        DWORD dwUBitMask;
    };
    union {
        DWORD dwBBitMask;
        DWORD dwVBitMask;
    };
    union {
        DWORD dwRGBAlphaBitMask;
        DWORD dwYUVAlphaBitMask;
    };
};

struct DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    union {
        DWORD dwCaps4;
        DWORD dwVolumeDepth;
    };
};
typedef DDSCAPS2 *LPDDSCAPS2;

// dwFlags (DDSD_ bits) names the fields that hold a value. Nine DWORDs take 36 bytes, so a 64-bit
// lpSurface is padded to offset 40 and what follows moves with it; with 32-bit pointers it sits at
// 36.
struct DDSURFACEDESC2 {
    DWORD dwSize;
    DWORD dwFlags;
    // Height comes before width, so a positional initializer must give them in that order.
    DWORD dwHeight;
    DWORD dwWidth;
    union {
        // Bytes from one row to the next, which may exceed the width: row y starts at lpSurface +
        // y * lPitch.
        LONG lPitch;
        DWORD dwLinearSize;
    };
    union {
        DWORD dwBackBufferCount;
        DWORD dwDepth;
    };
    union {
        DWORD dwMipMapCount;
        DWORD dwRefreshRate;
        DWORD dwSrcVBHandle;
    };
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    union {
        DDCOLORKEY ddckCKDestOverlay;
        DWORD dwEmptyFaceColor;
    };
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    union {
        DDPIXELFORMAT ddpfPixelFormat;
        DWORD dwFVF;
    };
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
};
typedef DDSURFACEDESC2 *LPDDSURFACEDESC2;

// The surface pointers of the blit effects are the older surface interface on the
// platform; only their size matters here.
struct DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;
    DWORD dwROP;
    DWORD dwDDROP;
    DWORD dwRotationAngle;
    DWORD dwZBufferOpCode;
    DWORD dwZBufferLow;
    DWORD dwZBufferHigh;
    DWORD dwZBufferBaseDest;
    DWORD dwZDestConstBitDepth;
    // The pointer widens this union to 8 bytes on a 64-bit host even when only the DWORD is used,
    // which is why the later offsets differ from the 32-bit ones.
    union {
        DWORD dwZDestConst;
        LPVOID lpDDSZBufferDest;
    };
    DWORD dwZSrcConstBitDepth;
    union {
        DWORD dwZSrcConst;
        LPVOID lpDDSZBufferSrc;
    };
    DWORD dwAlphaEdgeBlendBitDepth;
    DWORD dwAlphaEdgeBlend;
    DWORD dwReserved;
    DWORD dwAlphaDestConstBitDepth;
    union {
        DWORD dwAlphaDestConst;
        LPVOID lpDDSAlphaDest;
    };
    DWORD dwAlphaSrcConstBitDepth;
    union {
        DWORD dwAlphaSrcConst;
        LPVOID lpDDSAlphaSrc;
    };
    union {
        // The value written by a DDBLT_COLORFILL blit, in the destination's own pixel format: on
        // an 8-bit surface a palette index, not an RGB colour.
        DWORD dwFillColor;
        DWORD dwFillDepth;
        DWORD dwFillPixel;
        LPVOID lpDDSPattern;
    };
    DDCOLORKEY ddckDestColorkey;
    DDCOLORKEY ddckSrcColorkey;
};
typedef DDBLTFX *LPDDBLTFX;

// The layouts of 64-bit Windows; those with pointers in them hold where pointers
// are 64-bit (not in the 32-bit web build).
static_assert(sizeof(DDCOLORKEY) == 8 && sizeof(DDPIXELFORMAT) == 32 && sizeof(DDSCAPS2) == 16);
static_assert(sizeof(void *) != 8 || (sizeof(DDSURFACEDESC2) == 136));
// Needs no pointer-size guard: both fields lie before the first pointer, so their offsets are the
// same on 32-bit hosts.
static_assert(offsetof(DDSURFACEDESC2, dwSize) == 0 && offsetof(DDSURFACEDESC2, lPitch) == 16);
static_assert(sizeof(void *) != 8 || (offsetof(DDSURFACEDESC2, lpSurface) == 40));
static_assert(sizeof(void *) != 8 || (offsetof(DDSURFACEDESC2, ddckCKSrcBlt) == 72));
static_assert(sizeof(void *) != 8 || (offsetof(DDSURFACEDESC2, ddpfPixelFormat) == 80));
// The format starts at 80 and three DWORDs precede the bit count: 80 + 12 = 92.
static_assert(sizeof(void *) != 8 ||
              (offsetof(DDSURFACEDESC2, ddpfPixelFormat.dwRGBBitCount) == 92));
static_assert(sizeof(void *) != 8 || (offsetof(DDSURFACEDESC2, ddsCaps) == 112));
static_assert(sizeof(void *) != 8 ||
              (sizeof(DDBLTFX) == 128 && offsetof(DDBLTFX, dwFillColor) == 104));

struct IDirectDrawPalette : IUnknown {
    // The caller's array must have room for `count` entries: 256 of them take 1024 bytes.
    virtual HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, LPPALETTEENTRY entries) = 0;

  protected:
    ~IDirectDrawPalette() = default;
};

struct IDirectDrawSurface7 : IUnknown {
    virtual HRESULT Blt(LPRECT destinationRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect,
                        DWORD flags, LPDDBLTFX effects) = 0;
    // Takes a position and no destination size, so it cannot scale as Blt can. The position is
    // unsigned: a negative x such as -1 arrives as 4294967295, so callers clip beforehand.
    virtual HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect,
                            DWORD flags) = 0;
    virtual HRESULT Flip(LPDIRECTDRAWSURFACE7 target, DWORD flags) = 0;
    virtual HRESULT GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7 *attached) = 0;
    // A device context from here goes back through ReleaseDC, not DeleteDC.
    virtual HRESULT GetDC(HDC *dc) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) = 0;
    // Fills `desc` with the address and pitch of the pixels; they are good only until the matching
    // Unlock.
    virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT Unlock(LPRECT rect) = 0;
    // Brings back the memory of a lost surface, not its picture, which has to be drawn again.
    virtual HRESULT Restore() = 0;
    virtual HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
    virtual HRESULT SetPalette(LPDIRECTDRAWPALETTE palette) = 0;

  protected:
    ~IDirectDrawSurface7() = default;
};

struct IDirectDraw7 : IUnknown {
    virtual HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE *palette,
                                  IUnknown *outer) = 0;
    virtual HRESULT CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7 *surface,
                                  IUnknown *outer) = 0;
    // Comes before SetDisplayMode and CreateSurface, which depend on the level chosen here.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                                   DWORD flags) = 0;

  protected:
    ~IDirectDraw7() = default;
};

// `iid` names the interface wanted, and the pointer comes back untyped, so the caller casts the
// address of its LPDIRECTDRAW7 to LPVOID *.
extern "C" HRESULT WINAPI DirectDrawCreateEx(GUID *driver, LPVOID *directDraw, REFIID iid,
                                             IUnknown *outer);

// Surface description fields in use.
#define DDSD_CAPS 0x00000001
// Single bits, joined with |: caps, height and width together make 0x7.
#define DDSD_HEIGHT 0x00000002
#define DDSD_WIDTH 0x00000004
#define DDSD_PITCH 0x00000008
#define DDSD_BACKBUFFERCOUNT 0x00000020
#define DDSD_PIXELFORMAT 0x00001000
#define DDSD_CKSRCBLT 0x00010000

// Surface capabilities.
#define DDSCAPS_BACKBUFFER 0x00000004
// A primary surface with back buffers combines primary, flip and complex: 0x200 + 0x10 + 0x8 =
// 0x218.
#define DDSCAPS_COMPLEX 0x00000008
#define DDSCAPS_FLIP 0x00000010
#define DDSCAPS_OFFSCREENPLAIN 0x00000040
#define DDSCAPS_PRIMARYSURFACE 0x00000200

// Pixel formats.
#define DDPF_PALETTEINDEXED8 0x00000020
#define DDPF_RGB 0x00000040

// Cooperative levels.
#define DDSCL_FULLSCREEN 0x00000001
#define DDSCL_ALLOWREBOOT 0x00000002
#define DDSCL_NORMAL 0x00000008
#define DDSCL_EXCLUSIVE 0x00000010

// Palettes, blits and keys.
#define DDPCAPS_8BIT 0x00000004
#define DDPCAPS_ALLOW256 0x00000040
#define DDBLTFAST_NOCOLORKEY 0x00000000
// The flag for no key is 0, so only this bit can be tested with &.
#define DDBLTFAST_SRCCOLORKEY 0x00000001
#define DDBLTFAST_WAIT 0x00000010
#define DDBLT_COLORFILL 0x00000400
// Blt and BltFast have separate flag sets: waiting is 0x01000000 here but 0x10 for BltFast, so the
// two must not be swapped.
#define DDBLT_WAIT 0x01000000
#define DDCKEY_SRCBLT 0x00000008

// Results.
#define DD_OK S_OK
// The general codes under other names: DDERR_GENERIC equals E_FAIL, so one switch cannot have a
// case for both.
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_UNSUPPORTED E_NOTIMPL
#define DDERR_INVALIDOBJECT ((HRESULT)0x88760082)
#define DDERR_INVALIDPIXELFORMAT ((HRESULT)0x88760091)
#define DDERR_INVALIDRECT ((HRESULT)0x88760096)
#define DDERR_NOCOOPERATIVELEVELSET ((HRESULT)0x887600D4)
#define DDERR_NOEXCLUSIVEMODE ((HRESULT)0x887600E1)
#define DDERR_INVALIDMODE ((HRESULT)0x88760078)
#define DDERR_NOTFOUND ((HRESULT)0x887600FF)
#define DDERR_SURFACEBUSY ((HRESULT)0x887601AE)
// The answer to this is Restore followed by a redraw, then the failed call again.
#define DDERR_SURFACELOST ((HRESULT)0x887601C2)
// A busy state rather than a lasting failure: the same call can be tried again.
#define DDERR_WASSTILLDRAWING ((HRESULT)0x8876021C)
#define DDERR_PRIMARYSURFACEALREADYEXISTS ((HRESULT)0x88760234)
#define DDERR_NOTFLIPPABLE ((HRESULT)0x88760246)
#define DDERR_NOTLOCKED ((HRESULT)0x88760248)
#define DDERR_WRONGMODE ((HRESULT)0x8876024B)
#define DDERR_DCALREADYCREATED ((HRESULT)0x8876026C)
