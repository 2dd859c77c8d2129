// Title scene: the band rectangles with their load-time values, their set-up, and
// the per-frame drawing and Space.
#include "scenes/title_scene.h"

#include "display/blit.h"
#include "display/display_objects.h"
#include "scenes/game_state.h"
#include "scenes/keyboard.h"
#include "scenes/layout.h"
#include "scenes/palette_indices.h"

#include <cstring>

RECT titleLogoRect = {0, 0, 0, 0};
RECT titlePromptRect = {0, 0, 0, 0};

void TitleSceneInit() {
    SetRect(&titleLogoRect, TITLE_LOGO_RECT.left, TITLE_LOGO_RECT.top, TITLE_LOGO_RECT.right,
            TITLE_LOGO_RECT.bottom);
    SetRect(&titlePromptRect, TITLE_PROMPT_RECT.left, TITLE_PROMPT_RECT.top,
            TITLE_PROMPT_RECT.right, TITLE_PROMPT_RECT.bottom);
    sceneState = SCENE_TITLE;
}

void TitleSceneFrame() {
    DDBLTFX fill;
    std::memset(&fill, 0, sizeof fill);
    fill.dwSize = sizeof fill;
    fill.dwFillColor = TITLE_FILL_INDEX;
    // The fill's result is not examined: the bands and Space follow regardless.
    backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);

    if (BlitWithRecovery(backBuffer, TITLE_LOGO_X, TITLE_LOGO_Y, titleSurface, &titleLogoRect,
                         DDBLTFAST_SRCCOLORKEY) != DD_OK) {
        return;
    }
    if (BlitWithRecovery(backBuffer, TITLE_PROMPT_X, TITLE_PROMPT_Y, titleSurface, &titlePromptRect,
                         DDBLTFAST_SRCCOLORKEY) != DD_OK) {
        return;
    }

    KeyTable keys;
    ReadTitleKeys(keys);
    if (keys[VK_SPACE] != 0) {
        sceneState = SCENE_PLAY_INIT;
    }
}
