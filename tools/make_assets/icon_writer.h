// Encodes icon pictures drawn with the shared colour table as true-colour files, with
// INDEX_TRANSPARENT pixels fully transparent: a Windows icon file holding every given
// size as a 32-bit bitmap with its mask, and a PNG file of one size (RGBA, by the
// platform's PNG writer), its image data stored, or compressed by `deflate`.
#pragma once

#include "canvas.h"

#include "png/png_writer.h"

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> EncodeIco(const std::vector<Canvas> &sizes);
std::vector<std::uint8_t> EncodePng(const Canvas &canvas);
std::vector<std::uint8_t> EncodePng(const Canvas &canvas, PngDeflate deflate);
