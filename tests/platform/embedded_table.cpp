// The embedded resource table of the platform tests: one 2 x 2 8-bit bitmap named
// TINY (indices 1 2 / 3 4, colour i = (i, 2i, 3i)), and the standard controls table
// (standard_controls.txt, its bytes written out by the build) as CONTROLS.
#include "host/embedded_resources.h"

namespace {

constexpr unsigned char TINY[] = {
    // BITMAPINFOHEADER: size 40, 2 x 2, 1 plane, 8 bits, BI_RGB, 5 colours used.
    40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    5, 0, 0, 0, 0, 0, 0, 0,
    // Colour table: blue, green, red, reserved.
    0, 0, 0, 0, 3, 2, 1, 0, 6, 4, 2, 0, 9, 6, 3, 0, 12, 8, 4, 0,
    // Rows bottom-up, padded to 4 bytes: bottom row 3 4, top row 1 2.
    3, 4, 0, 0, 1, 2, 0, 0};

constexpr unsigned char CONTROLS[] = {
#include "standard_controls.inc"
};

} // namespace

const EmbeddedResource embeddedResources[] = {{"TINY", 2, TINY, sizeof TINY},
                                              {"CONTROLS", 10, CONTROLS, sizeof CONTROLS}};
const std::size_t embeddedResourceCount = 2;
