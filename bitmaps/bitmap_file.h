// The check a bitmap file passes before it is handed to LoadImageA: the platform's
// loader trusts the sizes in the file's headers and reads wherever they point.
#pragma once

#include <windows.h>

// True when the file `path` holds what its headers claim: the file header, the
// information header, the colour masks and colour table, and, for uncompressed
// pixels, every row of the claimed dimensions from the pixel offset on. Pixels that
// cannot be sized (compressed ones) only have to start inside the file. False as
// well when the file cannot be read.
bool BitmapFileIsWhole(LPCSTR path);
