// The shared DirectDraw objects: null until InitDisplay sets them.
#include "display/display_objects.h"

LPDIRECTDRAW7 directDraw = nullptr;
LPDIRECTDRAWSURFACE7 primarySurface = nullptr;
LPDIRECTDRAWSURFACE7 backBuffer = nullptr;
LPDIRECTDRAWSURFACE7 backImageSurface = nullptr;
LPDIRECTDRAWSURFACE7 stringsSurface = nullptr;
LPDIRECTDRAWSURFACE7 titleSurface = nullptr;
LPDIRECTDRAWSURFACE7 charaSurface = nullptr;
LPDIRECTDRAWPALETTE displayPalette = nullptr;
