// Expected palettes for the palette harnesses.
#include "palette_oracle.h"

#include "colors.h"
#include "fuzz_support.h"

#include "bitmaps/palette.h"

#include <algorithm>
#include <cstring>

namespace {

// Puts `count` bytes together with the lowest first, whatever the machine's own byte order or
// alignment: 28 00 00 00 gives 40. A `count` above 4 would push bytes out of the value.
std::uint32_t Read(const std::uint8_t *bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

} // namespace

void ExpectedPalette(PaletteForm form, const std::uint8_t *bytes, std::size_t size,
                     PALETTEENTRY *entries) {
    // Filled before any test, so each early return leaves a complete default palette.
    for (int i = 0; i < 256; ++i) {
        entries[i] = DefaultEntry(i);
    }
    // The info header starts after the file header of a file; a file's table follows
    // a 40-byte header, a resource's table follows the header's own length.
    const std::size_t header = form == PaletteForm::File ? 14 : 0;
    // Past this test the fixed reads below, up to offset 36 of the info header, stay inside the
    // input.
    if (size < header + 40) {
        return;
    }
    const std::uint8_t *info = bytes + header;
    const std::uint32_t headerSize = Read(info, 4);
    const std::uint32_t bitCount = Read(info + 14, 2);
    const std::uint32_t used = Read(info + 32, 4);
    // Both tests also keep `tableStart` at or below `size`, so the subtraction for `present`
    // cannot wrap.
    const bool headerPasses = form == PaletteForm::File
                                  ? headerSize == 40
                                  : headerSize >= 40 && headerSize <= size - header;
    if (!headerPasses || bitCount > 8) {
        return;
    }
    // A zero count means the full table for the depth: 4 bits give 16. The cap comes later, so 300
    // becomes 256.
    std::size_t count = used != 0 ? used : std::size_t{1} << bitCount;
    const std::size_t tableStart = header + headerSize;
    // Whole quads only: 10 bytes after the header give 2 entries.
    const std::size_t present = (size - tableStart) / 4;
    count = std::min({count, present, std::size_t{256}});
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t *quad = bytes + tableStart + 4 * i;
        // The table stores blue, green, red.
        entries[i] = {quad[2], quad[1], quad[0], 0};
    }
}

void CheckLoadedPalette(const char *name, const PALETTEENTRY *expected) {
    LPDIRECTDRAW7 directDraw = NormalDevice();
    LPDIRECTDRAWPALETTE palette = DDLoadPalette(directDraw, name);
    Check(palette != nullptr);
    PALETTEENTRY entries[256];
    Check(palette->GetEntries(0, 0, 256, entries) == DD_OK);
    Check(std::memcmp(entries, expected, sizeof entries) == 0);
    palette->Release();
    directDraw->Release();
}
