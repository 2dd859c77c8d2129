// The structure sizes, field offsets and constant values the game passes to the
// platform are the published ones on both builds (x86_64: pointers are 8 bytes).
#include <windows.h>
#include <ddraw.h>
#include <dsound.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

// One row of a table: the expression's spelling for the failure message, the value this build
// gives it, and the literal it must equal. Both numbers are 64 bits wide so that sizes,
// pointer-valued constants and 32-bit codes fit the same row type.
struct Value {
    const char *name;
    std::uint64_t actual;
    std::uint64_t published;
};

// The # operator takes the argument before macro expansion, so a failure names the constant as it
// is written in the table and not the number behind it. The braces forbid narrowing, so a negative
// literal does not compile as the published value and has to be written as its bit pattern.
#define VALUE(expression, published)                                                               \
    Value {                                                                                        \
#expression, static_cast < std::uint64_t>(expression), published                           \
    }

// HRESULTs and other 32-bit values compared as their 32-bit patterns.
#define WORD32(expression, published)                                                              \
    Value {                                                                                        \
#expression, static_cast < std::uint32_t>(expression), published                           \
    }

// Sizes and offsets depend on alignment and packing as well as on the fields. In DSBUFFERDESC four
// 32-bit fields fill bytes 0 to 15, the 8-byte pointer lpwfxFormat sits at 16 and the 16-byte GUID
// at 24, which makes 40. BITMAP has 20 bytes of numbers, then 4 of padding so that its pointer
// starts at 24, which makes 32. WAVEFORMATEX is packed: its fields add up to 18, and natural
// alignment would round that up to 20.
const Value layout[] = {
    VALUE(sizeof(DDSURFACEDESC2), 136),
    VALUE(sizeof(DDBLTFX), 128),
    VALUE(sizeof(DDSCAPS2), 16),
    VALUE(sizeof(DDCOLORKEY), 8),
    VALUE(sizeof(DDPIXELFORMAT), 32),
    VALUE(sizeof(PALETTEENTRY), 4),
    VALUE(sizeof(RECT), 16),
    VALUE(sizeof(BITMAP), 32),
    VALUE(sizeof(BITMAPINFOHEADER), 40),
    VALUE(sizeof(BITMAPFILEHEADER), 14),
    VALUE(sizeof(RGBQUAD), 4),
    VALUE(offsetof(BITMAPINFOHEADER, biBitCount), 14),
    VALUE(offsetof(BITMAPINFOHEADER, biClrUsed), 32),
    VALUE(offsetof(DDBLTFX, dwFillColor), 104),
    VALUE(offsetof(DDCOLORKEY, dwColorSpaceHighValue), 4),
    VALUE(sizeof(WAVEFORMATEX), 18),
    VALUE(offsetof(WAVEFORMATEX, nSamplesPerSec), 4),
    VALUE(offsetof(WAVEFORMATEX, nBlockAlign), 12),
    VALUE(offsetof(WAVEFORMATEX, wBitsPerSample), 14),
    VALUE(offsetof(WAVEFORMATEX, cbSize), 16),
    VALUE(sizeof(DSBUFFERDESC), 40),
    VALUE(offsetof(DSBUFFERDESC, dwBufferBytes), 8),
    VALUE(offsetof(DSBUFFERDESC, lpwfxFormat), 16),
    VALUE(offsetof(DSBUFFERDESC, guid3DAlgorithm), 24),
};

// WORD32 cuts a value to 32 bits before widening it. E_FAIL is a negative HRESULT, and widened
// directly it would become 0xFFFFFFFF80004005 and not match 0x80004005. In the same way
// DSBVOLUME_MIN, -10000, is listed as 0xFFFFD8F0. RT_BITMAP and RT_RCDATA are small numbers held
// in pointers, so they need reinterpret_cast and go through VALUE. Flags are checked in
// combination, as in 0x20, 0x40 and 0x80 giving 0xE0. RGB keeps red in the lowest byte: 21, 141,
// 91 are 0x15, 0x8D, 0x5B, hence 0x005B8D15.
const Value constants[] = {
    WORD32(DD_OK, 0),
    WORD32(DDERR_SURFACELOST, 0x887601C2),
    WORD32(DDERR_WASSTILLDRAWING, 0x8876021C),
    WORD32(DDERR_INVALIDRECT, 0x88760096),
    WORD32(E_FAIL, 0x80004005),
    WORD32(DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE, 0x13),
    WORD32(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 0x21),
    WORD32(DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH, 0x7),
    WORD32(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX, 0x218),
    WORD32(DDSCAPS_BACKBUFFER, 0x4),
    WORD32(DDSCAPS_OFFSCREENPLAIN, 0x40),
    WORD32(DDPCAPS_8BIT, 0x4),
    WORD32(DDBLTFAST_NOCOLORKEY, 0),
    WORD32(DDBLTFAST_SRCCOLORKEY, 1),
    WORD32(DDBLT_COLORFILL | DDBLT_WAIT, 0x1000400),
    WORD32(DDCKEY_SRCBLT, 0x8),
    WORD32(CLR_INVALID, 0xFFFFFFFF),
    WORD32(RGB(21, 141, 91), 0x005B8D15),
    WORD32(SRCCOPY, 0x00CC0020),
    WORD32(IMAGE_BITMAP, 0),
    WORD32(LR_CREATEDIBSECTION, 0x2000),
    WORD32(LR_LOADFROMFILE, 0x10),
    VALUE(reinterpret_cast<std::uintptr_t>(RT_BITMAP), 2),
    VALUE(reinterpret_cast<std::uintptr_t>(RT_RCDATA), 10),
    WORD32(OF_READ, 0),
    WORD32(HFILE_ERROR, 0xFFFFFFFF),
    WORD32(MB_OK, 0),
    WORD32(WHITE_BRUSH, 0),
    WORD32(CS_HREDRAW | CS_VREDRAW, 0x3),
    WORD32(WS_EX_TOPMOST, 0x8),
    WORD32(WS_OVERLAPPEDWINDOW, 0x00CF0000),
    WORD32(PM_NOREMOVE, 0),
    WORD32(WM_DESTROY, 0x2),
    WORD32(WM_ACTIVATE, 0x6),
    WORD32(WM_CLOSE, 0x10),
    WORD32(WM_QUIT, 0x12),
    WORD32(WM_SETCURSOR, 0x20),
    WORD32(WM_KEYDOWN, 0x100),
    WORD32(VK_SPACE, 0x20),
    WORD32(VK_LEFT, 0x25),
    WORD32(VK_UP, 0x26),
    WORD32(VK_RIGHT, 0x27),
    WORD32(VK_DOWN, 0x28),
    WORD32(VK_ESCAPE, 0x1B),
    WORD32(VK_F12, 0x7B),
    WORD32(WAVE_FORMAT_PCM, 1),
    WORD32(DSSCL_NORMAL, 1),
    WORD32(DSSCL_PRIORITY, 2),
    WORD32(DSBCAPS_STATIC, 0x2),
    WORD32(DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME, 0xE0),
    WORD32(DSBCAPS_GLOBALFOCUS, 0x8000),
    WORD32(DSBCAPS_GETCURRENTPOSITION2, 0x10000),
    WORD32(DSBPLAY_LOOPING, 1),
    WORD32(DSBLOCK_FROMWRITECURSOR, 1),
    WORD32(DSBLOCK_ENTIREBUFFER, 2),
    WORD32(DSBSTATUS_PLAYING, 1),
    WORD32(DSBSTATUS_BUFFERLOST, 2),
    WORD32(DSBSTATUS_LOOPING, 4),
    WORD32(DSBVOLUME_MIN, 0xFFFFD8F0),
    WORD32(DSBVOLUME_MAX, 0),
    WORD32(DSBPAN_LEFT, 0xFFFFD8F0),
    WORD32(DSBPAN_CENTER, 0),
    WORD32(DSBPAN_RIGHT, 10000),
    WORD32(DSBFREQUENCY_ORIGINAL, 0),
    WORD32(DSBFREQUENCY_MIN, 100),
    WORD32(DSBFREQUENCY_MAX, 200000),
    WORD32(DSBSIZE_MIN, 4),
    WORD32(DSBSIZE_MAX, 0x0FFFFFFF),
    WORD32(DS_OK, 0),
    WORD32(DSERR_GENERIC, 0x80004005),
    WORD32(DSERR_INVALIDPARAM, 0x80070057),
    WORD32(DSERR_OUTOFMEMORY, 0x8007000E),
    WORD32(DSERR_NOAGGREGATION, 0x80040110),
    WORD32(DSERR_CONTROLUNAVAIL, 0x8878001E),
    WORD32(DSERR_INVALIDCALL, 0x88780032),
    WORD32(DSERR_PRIOLEVELNEEDED, 0x88780046),
    WORD32(DSERR_BADFORMAT, 0x88780064),
    WORD32(DSERR_NODRIVER, 0x88780078),
    WORD32(DSERR_BUFFERLOST, 0x88780096),
};

// The array arrives as a plain pointer, so the caller has to pass its true length; nothing in the
// table marks its end.
void ExpectPublished(const Value *values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // EXPECT_EQ lets the loop go on after a mismatch, so one run lists all the wrong rows. The
        // name is streamed because the macro's own text would show just the indexed expression.
        EXPECT_EQ(values[i].actual, values[i].published) << values[i].name;
    }
}

// std::size takes the count from the array itself, so a row added to the table is checked without
// a change here.
TEST(PublishedValues, StructureLayout) {
    ExpectPublished(layout, std::size(layout));
}

// Kept apart from the layout test so that a wrong constant and a wrong structure show up as
// separate failures.
TEST(PublishedValues, Constants) {
    ExpectPublished(constants, std::size(constants));
}

} // namespace
