// The files of a tree's assets (assets/ under the current directory): reading them
// with a bound on their size, and writing a set of them so that either all of them
// are replaced or none is.
#pragma once

#include "bitmap_file.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char *ASSET_DIR = "assets";
inline constexpr const char *SOURCE_DIR = "assets/src";

std::string BitmapPath(const std::string &name); // assets/NAME.bmp
std::string SourcePath(const std::string &name); // assets/src/NAME.png

// The whole file at `path`, at most `limit` bytes; false with a reason otherwise.
bool ReadBytes(const std::string &path, std::size_t limit, std::vector<std::uint8_t> &bytes,
               std::string &reason);

// The tree's bitmap `shape` (assets/NAME.bmp) in the game's format and of its size.
bool ReadBitmap(const AssetShape &shape, Canvas &canvas, ColorTable &colors, std::string &reason);

// The shared colour table: BACKIMG's, which the game's display palette is made from.
bool ReadSharedColors(ColorTable &colors, std::string &reason);

struct FileToWrite {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// Writes each file to a new file beside it, then renames them all into place: a
// failure before the renames leaves every target as it was. The folder of a path
// under assets/src is made when it is missing.
bool WriteAll(const std::vector<FileToWrite> &files, std::string &reason);
