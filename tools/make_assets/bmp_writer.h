// Writes a canvas as an uncompressed 8-bit BMP file with the shared colour table:
// the 14-byte file header, a 40-byte info header, 256 colour entries and the rows
// bottom-up, each exactly `width` bytes (widths are multiples of 4).
#pragma once

#include "canvas.h"

#include <cstdint>
#include <string>
#include <vector>

std::vector<std::uint8_t> EncodeBmp(const Canvas &canvas);
bool WriteFile(const std::string &path, const std::vector<std::uint8_t> &bytes);
