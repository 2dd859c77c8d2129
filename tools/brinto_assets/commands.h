// The tool's three commands on the tree in the current directory. Each returns the
// exit status, 0 when done and 1 when refused or failed, with every reason on
// standard error; a command that fails writes nothing.
#pragma once

#include "bitmap_file.h"

#include <string>
#include <vector>

// assets/NAME.bmp as an indexed PNG at `out`.
int ExportBitmap(const AssetShape &shape, const std::string &out);

// assets/NAME.bmp from the picture at `in`, which is kept as assets/src/NAME.png.
int ImportPicture(const AssetShape &shape, const std::string &in);

// A new shared colour table for `pictures` (each named NAME.png after the bitmap it
// becomes), and all four bitmaps rewritten onto it.
int MakePalette(const std::vector<std::string> &pictures);
