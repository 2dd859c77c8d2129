// The check a bitmap file passes before it is handed to LoadImageA: the platform's
// loader trusts the sizes in the file's headers and reads wherever they point.
#pragma once

#include <windows.h>

// True when the file `path` can be read and does not hold what its headers claim:
// the file header, the information header, the colour masks and colour table, and,
// for uncompressed pixels, every row of the claimed dimensions from the pixel offset
// on. Pixels that cannot be sized (compressed ones) only have to start inside the
// file. A file that cannot be opened is left to the platform, which finds no bitmap.
bool BitmapFileIsBroken(LPCSTR path);
