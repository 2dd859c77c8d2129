// The committed asset files (assets/<name>.bmp) as the tests read them, independently
// of the game's loaders: the raw bytes, read once and kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The whole file at `path`; empty when it cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const std::string &path);

// The bytes of assets/<name>.bmp; a missing or unreadable file throws.
const std::vector<std::uint8_t> &AssetFileBytes(const std::string &name);
