// Losing every surface at once, as when the exclusive screen is taken away, and the
// display mode taken along by another program.
#include "ddraw/objects.h"
#include "replay/answers.h"
#include "model/video.h"

namespace host {

namespace {

void MarkAllLost() {
    for (Surface *surface : liveSurfaces) {
        surface->lost = true;
    }
}

} // namespace

void LoseAllSurfaces() {
    if (TakeInput({StepKind::LoseSurfaces})) {
        MarkAllLost();
    }
}

void TakeScreen() {
    if (!TakeInput({StepKind::TakeScreen})) {
        return;
    }
    MarkAllLost();
    for (Device *device : liveDevices) {
        device->modeTaken = true;
    }
}

} // namespace host
