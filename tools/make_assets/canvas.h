// Drawing on an 8-bit picture (Canvas). Every write is clipped to the picture, so
// drawing code may run over its edges.
#pragma once

#include "bitmap_file.h"

#include <cstdint>

Canvas MakeCanvas(int width, int height, std::uint8_t fill);
void Put(Canvas &canvas, int x, int y, std::uint8_t index);
std::uint8_t At(const Canvas &canvas, int x, int y);
// Fills columns left..right-1 of rows top..bottom-1.
void FillRect(Canvas &canvas, int left, int top, int right, int bottom, std::uint8_t index);
