// libFuzzer harness for the bitmap reader: any bytes as a resource and as a file (each
// form passed over where it claims a costly size); a decoded bitmap must be whole, and
// scaling and pixel reads on it must stay in bounds.
#include "claimed_size.h"
#include "dib/dib.h"

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void Exercise(const Dib &dib) {
    Check(dib.width >= 1 && dib.height >= 1);
    const int declared = DeclaredBitCount(dib);
    Check(declared == dib.bitCount || (declared == 16 && dib.bitCount == 32));
    Check(dib.stride >= (dib.width * dib.bitCount + 7) / 8 && dib.stride % 4 == 0);
    Check(dib.bits.size() == static_cast<std::size_t>(dib.stride) * dib.height);
    Check(dib.colors.size() == (dib.bitCount <= 8 ? std::size_t{1} << dib.bitCount : 0));
    const int last[] = {0, dib.width - 1};
    const int bottom[] = {0, dib.height - 1};
    for (int x : last) {
        for (int y : bottom) {
            Check(DibPixel(dib, x, y) <= 0x00FFFFFF);
        }
    }
    for (const int size : {1, 3, 17}) {
        const Dib scaled = DibScale(dib, size, 20 - size);
        Check(scaled.width == size && scaled.height == 20 - size);
        // A blend at a source pixel is that pixel; a 1-bit shrink may keep a dropped 0.
        if (dib.bitCount > 1) {
            Check(DibPixel(scaled, 0, 0) == DibPixel(dib, 0, 0));
        } else {
            const std::uint32_t corner = DibPixel(scaled, 0, 0);
            Check(corner == dib.colors[0] || corner == dib.colors[1]);
        }
        Check(DibPixel(scaled, size - 1, 19 - size) <= 0x00FFFFFF);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Dib dib;
    if (!IsCostlyClaim(data, size, BitmapForm::Resource) && DibFromResource(data, size, &dib)) {
        Exercise(dib);
    }
    Dib file;
    if (!IsCostlyClaim(data, size, BitmapForm::File) && DibFromFile(data, size, &file)) {
        Exercise(file);
    }
    return 0;
}
