// Resets each family of the platform, the objects that refer to others first.
#include "reset.h"

#include "ddraw/objects.h"
#include "dsound/objects.h"
#include "gdi/gdi_state.h"
#include "kernel/kernel_state.h"
#include "replay/answers.h"
#include "user/windows_state.h"

namespace host {

void ResetPlatform() {
    ResetSession();
    ResetDirectDraw();
    ResetDirectSound();
    ResetGdi();
    ResetMessages();
    ResetWindows();
    ResetKeys();
    ResetCursor();
    ResetFiles();
    ResetResources();
}

} // namespace host
