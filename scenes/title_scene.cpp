// Title scene: set-up of the band rectangles and the per-frame drawing and Space.
#include "scenes/title_scene.h"

#include "display/blit.h"
#include "display/display_objects.h"
#include "scenes/game_state.h"
#include "scenes/keyboard.h"

#include <cstring>

namespace {

// Palette index of the dark navy fill.
constexpr DWORD TITLE_FILL_COLOR = 128;

} // namespace

void TitleSceneInit() {
    SetRect(&titleLogoRect, 0, 0, 640, 100);
    SetRect(&titlePromptRect, 0, 100, 640, 135);
    sceneState = SCENE_TITLE;
}

void TitleSceneFrame() {
    DDBLTFX fill;
    std::memset(&fill, 0, sizeof fill);
    fill.dwSize = sizeof fill;
    fill.dwFillColor = TITLE_FILL_COLOR;
    // The fill's result is not examined: the bands and Space follow regardless.
    backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);

    if (BlitWithRecovery(backBuffer, 0, 100, titleSurface, &titleLogoRect, DDBLTFAST_SRCCOLORKEY) !=
        DD_OK) {
        return;
    }
    if (BlitWithRecovery(backBuffer, 0, 350, titleSurface, &titlePromptRect,
                         DDBLTFAST_SRCCOLORKEY) != DD_OK) {
        return;
    }

    KeyTable keys;
    ReadTitleKeys(keys);
    if (keys[VK_SPACE] != 0) {
        sceneState = SCENE_PLAY_INIT;
    }
}
