// GDI objects shared inside the platform: DIB sections made by LoadImageA, device
// contexts onto DirectDraw surfaces, and the canvas any device context draws on.
#pragma once

#include "dib/dib.h"
#include "gdi/canvas.h"

#include <windows.h>

namespace host {

// A device context onto memory that GDI does not own (a DirectDraw surface):
// `describe` fills the canvas each time GDI draws on it.
using DescribeCanvas = void (*)(void *owner, Canvas *canvas);
HDC CreateForeignDC(void *owner, DescribeCanvas describe);
// True, and the context gone, when `dc` is a foreign context of `owner`.
bool DeleteForeignDC(HDC dc, const void *owner);

// A DIB section holding `dib` (at least 1 x 1, as the reader gives it).
HBITMAP CreateDibSection(Dib dib);

// The canvas of a device context: its selected bitmap or its surface. False for a
// context that does not exist.
bool CanvasOf(HDC dc, Canvas *canvas);

void ResetGdi();

} // namespace host
