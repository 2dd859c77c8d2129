// libFuzzer harness for bitmaps loaded by name: any bytes as a bitmap resource and as
// a BMP file, through LoadImageA at their own size and scaled, GetObjectA, StretchBlt
// between device contexts of every depth, and the game's bitmap-surface routines; each
// form passed over where it claims a costly size.
#include "claimed_size.h"
#include "fuzz_support.h"

#include "bitmaps/bitmap_surface.h"

#include "host/testing.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr const char *RESOURCE_NAME = "FUZZ";

// Bytes of the input that steer sizes and rectangles (0 where the input is short).
int Byte(const std::uint8_t *data, std::size_t size, std::size_t fromEnd) {
    return fromEnd < size ? data[size - 1 - fromEnd] : 0;
}

// A loaded bitmap measures as asked: its own positive size, or exactly the scaled one.
void CheckMeasure(HANDLE image, int width, int height) {
    BITMAP measure{};
    Check(GetObjectA(image, sizeof measure, &measure) != 0);
    Check(measure.bmWidth >= 1 && measure.bmHeight >= 1);
    Check(width == 0 || measure.bmWidth == width);
    Check(height == 0 || measure.bmHeight == height);
}

// Stretches `source` onto `destination` through memory device contexts, with a source
// rectangle that may reach outside the bitmap.
void StretchBetween(HANDLE source, HANDLE destination, int x, int y, int width, int height) {
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    Check(from != nullptr && to != nullptr);
    SelectObject(from, source);
    SelectObject(to, destination);
    StretchBlt(to, -3, 2, 40, 9, from, x, y, width, height, SRCCOPY);
    DeleteDC(from);
    DeleteDC(to);
}

// One way of naming the bytes: the resource or the file.
struct Form {
    BitmapForm form;
    HINSTANCE instance;
    const char *name;
    UINT flags;
};

// LoadImageA at the bitmap's own size and scaled, stretches between the two, and a
// copy of a rectangle that may miss the bitmap onto an 8-bit surface of another size.
void LoadImages(const std::uint8_t *data, std::size_t size, const Form &form,
                LPDIRECTDRAWSURFACE7 fixed) {
    const int scaledWidth = 1 + Byte(data, size, 0) % 48;
    const int scaledHeight = 1 + Byte(data, size, 1) % 48;
    const int x = static_cast<std::int8_t>(Byte(data, size, 2));
    const int y = static_cast<std::int8_t>(Byte(data, size, 3));
    const int width = 1 + Byte(data, size, 4) % 70;
    const int height = 1 + Byte(data, size, 5) % 70;
    HANDLE own = LoadImageA(form.instance, form.name, IMAGE_BITMAP, 0, 0, form.flags);
    HANDLE scaled =
        LoadImageA(form.instance, form.name, IMAGE_BITMAP, scaledWidth, scaledHeight, form.flags);
    // Scaling refuses nothing the reader accepted at its own size.
    Check((own == nullptr) == (scaled == nullptr));
    if (own == nullptr) {
        return;
    }
    CheckMeasure(own, 0, 0);
    CheckMeasure(scaled, scaledWidth, scaledHeight);
    StretchBetween(own, scaled, x, y, width, height);
    StretchBetween(scaled, own, x, y, width, height);
    DDCopyBitmap(fixed, static_cast<HBITMAP>(own), x, y, Byte(data, size, 4), Byte(data, size, 5));
    DeleteObject(own);
    DeleteObject(scaled);
}

// The game's routines on the same name: a new surface, and a refill of `fixed`.
void LoadIntoSurfaces(const Form &form, LPDIRECTDRAW7 directDraw, LPDIRECTDRAWSURFACE7 fixed) {
    LPDIRECTDRAWSURFACE7 surface = DDLoadBitmap(directDraw, form.name, 0, 0);
    if (surface != nullptr) {
        const TestPixels pixels = TestReadSurface(surface);
        Check(pixels.width >= 1 && pixels.height >= 1);
        surface->Release();
    }
    DDRefreshBitmap(fixed, form.name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FreshPlatform();
    TestAddResource(RESOURCE_NAME, data, size);
    // The file's path names no resource, so the routines that look for one fall back to it.
    const char *path = PrivatePath("fuzzfile");
    WriteInput(path, data, size);
    const Form forms[] = {
        {BitmapForm::Resource, GetModuleHandleA(nullptr), RESOURCE_NAME, LR_CREATEDIBSECTION},
        {BitmapForm::File, nullptr, path, LR_CREATEDIBSECTION | LR_LOADFROMFILE}};
    LPDIRECTDRAW7 directDraw = NormalDevice();
    LPDIRECTDRAWSURFACE7 fixed = IndexedSurface(directDraw, 13, 7);
    for (const Form &form : forms) {
        if (!IsCostlyClaim(data, size, form.form)) {
            LoadImages(data, size, form, fixed);
            LoadIntoSurfaces(form, directDraw, fixed);
        }
    }
    fixed->Release();
    directDraw->Release();
    return 0;
}
