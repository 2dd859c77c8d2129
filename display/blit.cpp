// Blit and flip on the frame path: a busy answer is retried at once (no wait flag
// is passed), a lost surface is restored. Only a restore allocates or traces: it
// loads each asset bitmap again (a bitmap made and deleted per surface) and writes a
// trace line for one that cannot be reloaded.
#include "display/blit.h"

#include "display/display_objects.h"
#include "display/lifecycle.h"

HRESULT BlitWithRecovery(LPDIRECTDRAWSURFACE7 destination, DWORD x, DWORD y,
                         LPDIRECTDRAWSURFACE7 source, RECT *sourceRect, DWORD flags) {
    HRESULT result;
    do {
        result = destination->BltFast(x, y, source, sourceRect, flags);
    } while (result == DDERR_WASSTILLDRAWING);
    // After a loss the picture is not drawn again: it is missing from this frame.
    if (result == DDERR_SURFACELOST) {
        return RestoreSurfaces();
    }
    return result;
}

void FlipScreen() {
    HRESULT result;
    do {
        result = primarySurface->Flip(nullptr, 0);
    } while (result == DDERR_WASSTILLDRAWING);
    // The back buffer comes back with the primary; the asset surfaces wait for a blit.
    if (result == DDERR_SURFACELOST) {
        RestorePrimarySurface();
    }
}
