// The display objects' load-time values, restored between tests.
#include "display_reset.h"

#include "display/display_objects.h"

void ClearDisplayObjects() {
    directDraw = nullptr;
    primarySurface = nullptr;
    backBuffer = nullptr;
    backImageSurface = nullptr;
    stringsSurface = nullptr;
    titleSurface = nullptr;
    charaSurface = nullptr;
    displayPalette = nullptr;
}
