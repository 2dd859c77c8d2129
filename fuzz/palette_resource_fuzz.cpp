// libFuzzer harness for the palette loader's resource path: any bytes as the bitmap
// resource of the name asked for give exactly the palette those bytes describe.
#include "fuzz_support.h"
#include "palette_oracle.h"

#include "host/testing.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FreshPlatform();
    TestAddResource("BACKIMG", data, size);
    PALETTEENTRY expected[256];
    ExpectedPalette(PaletteForm::Resource, data, size, expected);
    CheckLoadedPalette("BACKIMG", expected);
    return 0;
}
