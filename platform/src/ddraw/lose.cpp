// Losing every surface at once, as when the exclusive screen is taken away.
#include "ddraw/objects.h"
#include "video.h"

namespace host {

void LoseAllSurfaces() {
    for (Surface *surface : liveSurfaces) {
        surface->lost = true;
    }
}

} // namespace host
