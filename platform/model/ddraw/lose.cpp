// Losing every surface at once, as when the exclusive screen is taken away, and the
// display mode taken along by another program.
#include "ddraw/objects.h"
#include "video.h"

namespace host {

void LoseAllSurfaces() {
    for (Surface *surface : liveSurfaces) {
        surface->lost = true;
    }
}

void TakeScreen() {
    LoseAllSurfaces();
    for (Device *device : liveDevices) {
        device->modeTaken = true;
    }
}

} // namespace host
