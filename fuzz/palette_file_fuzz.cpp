// libFuzzer harness for the palette loader's file path: any bytes as the bitmap file
// of the name asked for, with no resource of that name, give exactly the palette those
// bytes describe.
#include "fuzz_support.h"
#include "palette_oracle.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FreshPlatform();
    // An absolute path names no resource, so the loader reads it as a file.
    const char *path = PrivatePath("BACKIMG");
    WriteInput(path, data, size);
    PALETTEENTRY expected[256];
    ExpectedPalette(PaletteForm::File, data, size, expected);
    CheckLoadedPalette(path, expected);
    return 0;
}
