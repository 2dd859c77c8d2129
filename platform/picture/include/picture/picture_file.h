// F10's picture of the screen, the same for every backend: the frame as the game drew it
// (its palette indices, and the palette as the screen showed them) as an indexed PNG
// file, named for the local time it was taken.
#pragma once

#include <windows.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The PNG file of width x height indices, rows packed, through the 256 entries of
// `palette`; empty where the frame cannot be written so (no pixels, or too large).
std::vector<std::uint8_t> PicturePng(const std::uint8_t *indices, int width, int height,
                                     const PALETTEENTRY *palette);

// The name of a picture taken at `when`, the `attempt`th tried (from 1), where the
// names before it are taken: the program's file name (BRINTO_GAME_FILE) and the time,
// brinto-20240131-235959.png, brinto-20240131-235959-2.png, ...
std::string PictureFileName(const std::tm &when, int attempt);
